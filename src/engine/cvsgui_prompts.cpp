/*
 * Turns a request name or a prompt into an answer by showing a box or reading the children's
 * environment. Both question functions follow one path: show the prompt, check for withdrawal,
 * then handle a cancel, which marks the run as failed and stops the client. The remaining
 * functions pick a question, fill in its request and translate a missing answer for their caller.
 */
#include "engine/cvsgui_prompts.h"

#include "engine/cvsgui_wire.h"
#include "host/services/output_services.h"
#include "platform/child_environment.h"

namespace orvix::cvsgui {

namespace {
constexpr const char* kCaption = "Orvix";

bool Withdrawn(const platform::Withdrawal* withdrawal) {
    return withdrawal && withdrawal->IsWithdrawn();
}

// A question nobody answered ends the run as a failure.
void StopUnanswered(RequestHost& host) {
    host.QuestionUnanswered();
    host.KillCurrent();
}

std::string TrimmedLine(const std::string& text) {
    // "\n Password: " becomes "Password:". Text of blanks alone must return early, because substr
    // throws when its start is npos.
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\n");
    return text.substr(first, last - first + 1);
}
} // namespace

std::optional<std::string> AskYesNoQuestion(const std::string& question, RequestHost& host,
                                            platform::Withdrawal* withdrawal) {
    platform::MessageBoxRequest request;
    request.text = question.empty() ? std::string(kDefaultQuestion) : question;
    request.caption = kCaption;
    request.buttons = platform::MessageButtons::YesNoCancel;
    request.icon = platform::MessageIcon::Question;
    request.withdrawal = withdrawal;
    const platform::MessageAnswer answer = platform::Prompts().ShowMessageBox(request);
    // Checked before the answer: a withdrawn box would otherwise fall into the default case and
    // stop the client as if the user had cancelled.
    if (Withdrawn(withdrawal))
        return std::nullopt; // the client went on; its answer is not wanted
    switch (answer) {
    case platform::MessageAnswer::Yes:
        return "yes";
    case platform::MessageAnswer::No:
        return "no";
    default:
        StopUnanswered(host);
        return std::nullopt;
    }
}

std::string AskYesNo(RequestHost& host) {
    // "abort" also stands for a withdrawn question, where nothing was stopped here.
    return AskYesNoQuestion(host.GetQuestionText(), host, host.RunWithdrawal()).value_or("abort");
}

std::optional<std::string> AskPasswordQuestion(platform::PasswordRequest request,
                                               const std::string& key, RequestHost& host) {
    if (request.cvsroot.empty())
        request.cvsroot = host.RunCvsroot();
    // With an empty key the caller's own refused flag stays as it was.
    if (!key.empty() && host.AnsweredBefore(key))
        request.refused = true;
    std::string answer;
    // Room for 256 characters up front, so that filling in a password of accepted length need not
    // reallocate and leave a copy behind that WipeText cannot reach.
    answer.reserve(kMaxPasswordLength + 1);
    const bool typed = platform::Prompts().AskPasswordFor(request, answer);
    if (Withdrawn(request.withdrawal)) {
        WipeText(answer);
        return std::nullopt;
    }
    if (!typed) {
        WipeText(answer);
        StopUnanswered(host);
        return std::nullopt;
    }
    // 255 characters pass, 256 are refused.
    if (answer.size() > kMaxPasswordLength) {
        WipeText(answer);
        OutputServices::OutputLine(kPasswordTooLong, true);
        StopUnanswered(host);
        return std::nullopt;
    }
    // Noted only once an answer is really handed back, so a cancelled or refused entry does not
    // make the next prompt say the password was wrong.
    if (!key.empty())
        host.NoteAnswered(key);
    return answer;
}

std::string AskPassword(const std::string& name, RequestHost& host) {
    platform::PasswordRequest request;
    request.name = name;
    // A protocol client may have written its own prompt before it asks.
    request.clientPrompt = TrimmedLine(host.UnfinishedLine());
    request.withdrawal = host.RunWithdrawal();
    std::optional<std::string> answer = AskPasswordQuestion(std::move(request), name, host);
    // An empty password that was typed looks the same as a cancel to the caller.
    return answer ? std::move(*answer) : std::string();
}

std::optional<std::string> AskSshQuestion(const std::string& prompt, RequestHost& host,
                                          platform::Withdrawal* withdrawal) {
    if (IsSshYesNoQuestion(prompt))
        return AskYesNoQuestion(prompt, host, withdrawal);
    platform::PasswordRequest request;
    request.name = prompt;
    request.clientPrompt = TrimmedLine(prompt);
    request.withdrawal = withdrawal;
    return AskPasswordQuestion(std::move(request), prompt, host);
}

std::optional<std::string> AnswerRequest(const std::string& name, RequestHost& host) {
    if (name.empty())
        return std::nullopt;
    // A prefix match: a longer name starting with these 11 characters is a password request too,
    // and the whole name serves as its key. A shorter name such as "CVS" compares unequal.
    if (name.compare(0, 11, kPasswordRequest) == 0)
        return AskPassword(name, host);
    if (name == kYesNoRequest)
        return AskYesNo(host);
    auto& environment = platform::ChildEnvironment::Instance();
    // An unset HOME gives an empty string, while other unset names give none.
    if (name == "HOME")
        return environment.Get("HOME").value_or(std::string());
    return environment.Get(name);
}

} // namespace orvix::cvsgui
