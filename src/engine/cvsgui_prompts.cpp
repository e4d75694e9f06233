/*
 * Turns a client's request for a named value into a dialog or an environment lookup. AnswerRequest
 * picks the route by name, while AskSshQuestion picks it by the prompt's wording; both end in the
 * same two dialog helpers. Those helpers stop the client through RequestHost before returning
 * none, so callers only choose what a cancelled answer looks like.
 */
#include "engine/cvsgui_prompts.h"

#include "engine/cvsgui_wire.h"
#include "host/services/output_services.h"
#include "platform/child_environment.h"
#include "platform/prompts/prompts.h"

namespace orvix::cvsgui {

namespace {
constexpr const char* kCaption = "Orvix";

// The question in the Yes/No/Cancel box: "yes", "no", or none after Cancel (the client is
// then stopped).
std::optional<std::string> AskInYesNoBox(const std::string& text, RequestHost& host) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = kCaption;
    request.buttons = platform::MessageButtons::YesNoCancel;
    request.icon = platform::MessageIcon::Question;
    switch (platform::Prompts().ShowMessageBox(request)) {
    case platform::MessageAnswer::Yes:
        return "yes";
    case platform::MessageAnswer::No:
        return "no";
    // Any answer other than Yes or No counts as Cancel.
    default:
        host.KillCurrent();
        return std::nullopt;
    }
}
} // namespace

std::string AskYesNo(RequestHost& host) {
    std::string question = host.GetQuestionText();
    if (question.empty())
        question = kDefaultQuestion;
    return AskInYesNoBox(question, host).value_or("abort");
}

namespace {
// The typed password, or none after Cancel or a refused length (the client is stopped).
std::optional<std::string> AskPasswordOrCancel(const std::string& name, RequestHost& host) {
    std::string answer;
    // Room for 256 characters up front: growing within it does not reallocate, which would leave
    // an unwiped copy of the password behind.
    answer.reserve(kMaxPasswordLength + 1);
    if (!platform::Prompts().AskPassword(name, answer)) {
        WipeText(answer);
        host.KillCurrent();
        return std::nullopt;
    }
    // 255 characters pass, 256 are refused.
    if (answer.size() > kMaxPasswordLength) {
        WipeText(answer);
        OutputServices::OutputLine(kPasswordTooLong, true);
        host.KillCurrent();
        return std::nullopt;
    }
    return answer;
}
} // namespace

std::string AskPassword(const std::string& name, RequestHost& host) {
    std::optional<std::string> answer = AskPasswordOrCancel(name, host);
    // Cancel becomes an empty string here, so AnswerRequest still returns a value, not none.
    return answer ? std::move(*answer) : std::string();
}

std::optional<std::string> AskSshQuestion(const std::string& prompt, RequestHost& host) {
    if (IsSshYesNoQuestion(prompt))
        return AskInYesNoBox(prompt, host);
    return AskPasswordOrCancel(prompt, host);
}

std::optional<std::string> AnswerRequest(const std::string& name, RequestHost& host) {
    if (name.empty())
        return std::nullopt;
    // Only the start is compared: "CVS_GETPASS" plus any suffix matches, and the whole name goes
    // to the prompt.
    if (name.compare(0, 11, kPasswordRequest) == 0)
        return AskPassword(name, host);
    if (name == kYesNoRequest)
        return AskYesNo(host);
    auto& environment = platform::ChildEnvironment::Instance();
    // An unset HOME gives an empty value; other unset names give none.
    if (name == "HOME")
        return environment.Get("HOME").value_or(std::string());
    return environment.Get(name);
}

} // namespace orvix::cvsgui
