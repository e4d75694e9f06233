#include "platform/ui/ui_script.h"

#include "platform/ui/dialog.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <mutex>

namespace orvix::platform::ui {

namespace {
std::string Where(int index) {
    return "step " + std::to_string(index + 1);
}

bool ReadPairs(const QJsonObject& step, const char* key, int index,
               std::vector<std::pair<std::string, std::string>>& out, std::string& error) {
    const QJsonValue value = step.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isObject()) {
        error = Where(index) + ": \"" + key + "\" must be an object of control ids";
        return false;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString()) {
            out.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
        } else if (it.value().isDouble()) {
            out.emplace_back(it.key().toStdString(),
                             QString::number(it.value().toInt()).toStdString());
        } else {
            error =
                Where(index) + ": \"" + key + "\" of " + it.key().toStdString() + " must be a text";
            return false;
        }
    }
    return true;
}

bool ParseAnswer(const QString& text, MessageAnswer& answer) {
    const QString t = text.toLower();
    if (t == QLatin1String("ok"))
        answer = MessageAnswer::Ok;
    else if (t == QLatin1String("cancel"))
        answer = MessageAnswer::Cancel;
    else if (t == QLatin1String("yes"))
        answer = MessageAnswer::Yes;
    else if (t == QLatin1String("no"))
        answer = MessageAnswer::No;
    else
        return false;
    return true;
}

bool ParseStep(const QJsonValue& value, int index, UiScriptStep& step, std::string& error) {
    if (!value.isObject()) {
        error = Where(index) + ": not an object";
        return false;
    }
    const QJsonObject object = value.toObject();
    static const QStringList known = {"dialog", "messagebox", "set",   "check",
                                      "pick",   "click",      "answer"};
    for (const QString& key : object.keys()) {
        if (!known.contains(key)) {
            error = Where(index) + ": unknown key \"" + key.toStdString() + "\"";
            return false;
        }
    }
    const bool dialog = object.contains(QLatin1String("dialog"));
    step.isMessageBox = object.contains(QLatin1String("messagebox"));
    if (dialog == step.isMessageBox) {
        error = Where(index) + ": needs exactly one of \"dialog\" and \"messagebox\"";
        return false;
    }
    const QJsonValue match = object.value(QLatin1String(dialog ? "dialog" : "messagebox"));
    if (!match.isString() || match.toString().isEmpty()) {
        error = Where(index) + ": the dialog or message box to match must be a text";
        return false;
    }
    step.match = match.toString().toStdString();

    if (step.isMessageBox) {
        for (const char* key : {"set", "check", "pick", "click"}) {
            if (object.contains(QLatin1String(key))) {
                error = Where(index) + ": a message box step takes only \"answer\"";
                return false;
            }
        }
        if (!object.value(QLatin1String("answer")).isString() ||
            !ParseAnswer(object.value(QLatin1String("answer")).toString(), step.answer)) {
            error = Where(index) + ": \"answer\" must be \"ok\", \"cancel\", \"yes\" or \"no\"";
            return false;
        }
        return true;
    }

    if (object.contains(QLatin1String("answer"))) {
        error = Where(index) + ": \"answer\" is for message boxes; a dialog step uses \"click\"";
        return false;
    }
    if (!ReadPairs(object, "set", index, step.set, error) ||
        !ReadPairs(object, "pick", index, step.pick, error))
        return false;
    const QJsonValue check = object.value(QLatin1String("check"));
    if (!check.isUndefined()) {
        if (!check.isObject()) {
            error = Where(index) + ": \"check\" must be an object of control ids";
            return false;
        }
        const QJsonObject checks = check.toObject();
        for (auto it = checks.begin(); it != checks.end(); ++it) {
            if (!it.value().isBool()) {
                error = Where(index) + ": \"check\" of " + it.key().toStdString() +
                        " must be true or false";
                return false;
            }
            step.check.emplace_back(it.key().toStdString(), it.value().toBool());
        }
    }
    const QJsonValue click = object.value(QLatin1String("click"));
    if (!click.isUndefined()) {
        if (click.isString())
            step.click = click.toString().toStdString();
        else if (click.isDouble())
            step.click = std::to_string(click.toInt());
        else {
            error = Where(index) + ": \"click\" must be a control id";
            return false;
        }
    }
    return true;
}

void Report(const std::string& line) {
    std::fprintf(stderr, "orvix: ui script: %s\n", line.c_str());
    std::fflush(stderr);
}

bool MatchesDialog(const UiScriptStep& step, const QDialog& dialog) {
    const QString match = QString::fromStdString(step.match);
    return match == QLatin1String("*") || match == dialog.objectName() ||
           match == dialog.windowTitle();
}

bool MatchesBox(const UiScriptStep& step, const MessageBoxRequest& request) {
    return step.match == "*" || request.text.find(step.match) != std::string::npos ||
           request.caption == step.match;
}
} // namespace

bool ParseUiScript(const std::string& json, std::vector<UiScriptStep>& steps, std::string& error) {
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (document.isNull()) {
        error = "not valid JSON at offset " + std::to_string(parseError.offset) + ": " +
                parseError.errorString().toStdString();
        return false;
    }
    if (!document.isArray()) {
        error = "the script must be a list of steps";
        return false;
    }
    std::vector<UiScriptStep> parsed;
    const QJsonArray array = document.array();
    for (int i = 0; i < array.size(); ++i) {
        UiScriptStep step;
        if (!ParseStep(array.at(i), i, step, error))
            return false;
        parsed.push_back(std::move(step));
    }
    steps = std::move(parsed);
    return true;
}

struct UiScriptAutomation::State {
    mutable std::mutex mutex;
    std::vector<UiScriptStep> steps;
    std::size_t next = 0;
};

UiScriptAutomation::UiScriptAutomation(std::vector<UiScriptStep> steps)
    : state_(std::make_unique<State>()) {
    state_->steps = std::move(steps);
}

UiScriptAutomation::~UiScriptAutomation() = default;

bool UiScriptAutomation::OnDialogShown(QDialog& dialog) {
    UiScriptStep step;
    std::size_t number = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->next >= state_->steps.size())
            return false;
        const UiScriptStep& candidate = state_->steps[state_->next];
        if (candidate.isMessageBox || !MatchesDialog(candidate, dialog)) {
            Report(DescribeDialog(dialog).toStdString() + " does not match step " +
                   std::to_string(state_->next + 1) + " (" +
                   (candidate.isMessageBox ? "a message box" : "dialog " + candidate.match) + ")");
            return false;
        }
        step = candidate;
        number = ++state_->next;
    }
    const std::string where = "step " + std::to_string(number) + ": ";
    bool ok = true;
    for (const auto& [id, text] : step.set) {
        // The text is not repeated: it may be a password.
        if (!SetControlText(dialog, QString::fromStdString(id), QString::fromStdString(text))) {
            Report(where + "cannot set a text in control " + id + " of " +
                   DescribeDialog(dialog).toStdString());
            ok = false;
        }
    }
    for (const auto& [id, checked] : step.check) {
        if (!SetControlCheck(dialog, QString::fromStdString(id), checked)) {
            Report(where + "cannot check control " + id + " of " +
                   DescribeDialog(dialog).toStdString());
            ok = false;
        }
    }
    for (const auto& [id, item] : step.pick) {
        if (!PickControlItem(dialog, QString::fromStdString(id), QString::fromStdString(item))) {
            Report(where + "cannot pick \"" + item + "\" in control " + id + " of " +
                   DescribeDialog(dialog).toStdString());
            ok = false;
        }
    }
    if (!ok) {
        // Half an answer is no answer: the dialog is cancelled rather than confirmed.
        dialog.reject();
        return true;
    }
    if (!step.click.empty() && !ClickControl(dialog, QString::fromStdString(step.click))) {
        Report(where + "cannot click control " + step.click + " of " +
               DescribeDialog(dialog).toStdString());
        dialog.reject();
    }
    return true;
}

std::optional<MessageAnswer> UiScriptAutomation::OnMessageBox(const MessageBoxRequest& request) {
    std::lock_guard lock(state_->mutex);
    if (state_->next >= state_->steps.size())
        return std::nullopt;
    const UiScriptStep& step = state_->steps[state_->next];
    if (!step.isMessageBox || !MatchesBox(step, request)) {
        Report("message box \"" + request.caption + "\" does not match step " +
               std::to_string(state_->next + 1));
        return std::nullopt;
    }
    ++state_->next;
    return step.answer;
}

std::size_t UiScriptAutomation::RemainingSteps() const {
    std::lock_guard lock(state_->mutex);
    return state_->steps.size() - state_->next;
}

namespace {
std::mutex gScriptMutex;
std::unique_ptr<UiScriptAutomation> gScript;
} // namespace

bool LoadUiScript(const std::string& path, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": " + file.errorString().toStdString();
        return false;
    }
    std::vector<UiScriptStep> steps;
    std::string parseError;
    if (!ParseUiScript(file.readAll().toStdString(), steps, parseError)) {
        error = path + ": " + parseError;
        return false;
    }
    std::lock_guard lock(gScriptMutex);
    auto script = std::make_unique<UiScriptAutomation>(std::move(steps));
    SetUiAutomation(script.get());
    gScript = std::move(script);
    return true;
}

std::size_t UnusedUiScriptSteps() {
    std::lock_guard lock(gScriptMutex);
    return gScript ? gScript->RemainingSteps() : 0;
}

void UnloadUiScript() {
    std::lock_guard lock(gScriptMutex);
    if (gScript && UiAutomation() == gScript.get())
        SetUiAutomation(nullptr);
    gScript.reset();
}

} // namespace orvix::platform::ui
