/*
 * Runs the interface from a JSON script: a list of steps, each meant for one dialog or one message
 * box. LoadUiScript reads and parses the script, then installs a UiScriptAutomation built from its
 * steps; a script that does not parse installs nothing. From then on OnDialogShown and
 * OnMessageBox compare what appears with the next step only, and a mismatch is reported on stderr
 * and leaves that step waiting. A matching dialog step first fills controls, then runs its "do"
 * actions in order, then makes its click. UnusedUiScriptSteps tells how many steps are left, and
 * UnloadUiScript removes the script.
 */
#include "platform/ui/ui_script.h"

#include "platform/read_file.h"

#include "platform/ui/dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QThread>

#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

namespace orvix::platform::ui {

namespace {
// Messages count from 1 while the code counts from 0: index 0 gives "step 1".
std::string Where(int index) {
    return "step " + std::to_string(index + 1);
}

// Appends the id and text pairs found under key; an absent key adds nothing and is no error.
// QJsonObject yields its keys sorted, not in the order written, so a script that depends on order
// has to use the "do" list.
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
            // A whole number is taken as its text, so 5 and "5" fill a control alike.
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

// Upper and lower case are the same here ("Yes" and "YES" both give Yes). An unknown word returns
// false and leaves answer as it was.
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

// A control id or key name given as a text or a number.
bool ReadName(const QJsonValue& value, std::string& name) {
    // An empty text fails this test and the number test too, so it is refused as a name.
    if (value.isString() && !value.toString().isEmpty())
        name = value.toString().toStdString();
    else if (value.isDouble())
        name = std::to_string(value.toInt());
    else
        return false;
    return true;
}

// One "do" entry holds one verb but may add several actions: {"set": {"10": "a", "11": "b"}}
// becomes two "set" actions, in the sorted order of the ids. Where another order matters, the
// script needs separate entries.
bool ParseAction(const QJsonObject& object, const std::string& where,
                 std::vector<UiScriptAction>& actions, std::string& error) {
    static const QStringList verbs = {"set", "check", "pick",   "select", "click",
                                      "key", "menu",  "report", "wait",   "grab"};
    // The size is tested first because an empty object has no first key to read.
    if (object.size() != 1 || !verbs.contains(object.begin().key())) {
        error = where + ": needs exactly one of " + verbs.join(QStringLiteral(", ")).toStdString();
        return false;
    }
    const QString verb = object.begin().key();
    const QJsonValue value = object.begin().value();
    // These verbs take a bare value instead of an object, and it is stored in control whatever it
    // means: a control id, the key for "key", or for "grab" the file to write.
    if (verb == QLatin1String("click") || verb == QLatin1String("key") ||
        verb == QLatin1String("report") || verb == QLatin1String("grab")) {
        UiScriptAction action{verb.toStdString(), {}, {}, false};
        if (!ReadName(value, action.control)) {
            error = where + ": \"" + verb.toStdString() + "\" must name a control or key";
            return false;
        }
        actions.push_back(std::move(action));
        return true;
    }
    // An empty object is refused, since it would pass as an entry and add no action at all.
    if (!value.isObject() || value.toObject().isEmpty()) {
        error = where + ": \"" + verb.toStdString() + "\" must be an object of control ids";
        return false;
    }
    const QJsonObject controls = value.toObject();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        UiScriptAction action{verb.toStdString(), it.key().toStdString(), {}, false};
        const QJsonValue v = it.value();
        bool ok = true;
        if (verb == QLatin1String("check")) {
            ok = v.isBool();
            action.checked = v.toBool();
        } else if (verb == QLatin1String("select") && v.isArray()) {
            // One bad row makes ok false for good, and the error return below then drops the
            // action. Rows must be non-empty texts, as ReadName refuses "" and the isString test
            // refuses numbers. An empty array passes and gives an action without items.
            for (const QJsonValue& row : v.toArray()) {
                std::string text;
                ok = ok && row.isString() && ReadName(row, text);
                action.items.push_back(text);
            }
        } else {
            std::string text;
            // A text is taken as it stands, even an empty one, so "set" can clear a field;
            // ReadName would refuse it. A number goes through ReadName and becomes its text, 7
            // giving "7".
            ok = v.isString() ? (text = v.toString().toStdString(), true) : ReadName(v, text);
            action.items.push_back(text);
        }
        if (!ok) {
            error = where + ": \"" + verb.toStdString() + "\" of " + it.key().toStdString() +
                    (verb == QLatin1String("check") ? " must be true or false" : " must be a text");
            return false;
        }
        actions.push_back(std::move(action));
    }
    return true;
}

// Only a missing "do" counts as no actions. A null written in the script is a value of its own and
// gets the error below.
bool ParseActions(const QJsonValue& value, int index, std::vector<UiScriptAction>& actions,
                  std::string& error) {
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        error = Where(index) + ": \"do\" must be a list of actions";
        return false;
    }
    const QJsonArray list = value.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const std::string where = Where(index) + ", action " + std::to_string(i + 1);
        if (!list.at(i).isObject()) {
            error = where + ": not an object";
            return false;
        }
        if (!ParseAction(list.at(i).toObject(), where, actions, error))
            return false;
    }
    return true;
}

// Checks the keys first, then the kind of step, then what that kind allows. The first problem ends
// the parse with a message that names the step.
bool ParseStep(const QJsonValue& value, int index, UiScriptStep& step, std::string& error) {
    if (!value.isObject()) {
        error = Where(index) + ": not an object";
        return false;
    }
    const QJsonObject object = value.toObject();
    static const QStringList known = {"dialog", "messagebox", "set",    "check",
                                      "pick",   "click",      "answer", "do"};
    // A misspelled key such as "clik" stops the script here; otherwise the step would run without
    // its click and nobody would be told.
    for (const QString& key : object.keys()) {
        if (!known.contains(key)) {
            error = Where(index) + ": unknown key \"" + key.toStdString() + "\"";
            return false;
        }
    }
    const bool dialog = object.contains(QLatin1String("dialog"));
    step.isMessageBox = object.contains(QLatin1String("messagebox"));
    // The two are equal when both keys are present or neither is, so one test covers both
    // mistakes.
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
        for (const char* key : {"set", "check", "pick", "click", "do"}) {
            if (object.contains(QLatin1String(key))) {
                error = Where(index) + ": a message box step takes only \"answer\"";
                return false;
            }
        }
        // A missing "answer" is undefined, not a text, so it ends up here as well.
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
    if (!ParseActions(object.value(QLatin1String("do")), index, step.actions, error))
        return false;
    const QJsonValue click = object.value(QLatin1String("click"));
    // A dialog step may go without a click: it then fills the dialog and leaves it open. An empty
    // text has the same effect, because OnDialogShown clicks only when the id is not empty.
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

// The line is passed as an argument and not as the format, so a percent sign in a title or text is
// printed as it is.
void Report(const std::string& line) {
    std::fprintf(stderr, "orvix: ui script: %s\n", line.c_str());
    std::fflush(stderr);
}

// The object name or the title must be equal in full, including case; "*" takes whichever dialog
// comes next.
bool MatchesDialog(const UiScriptStep& step, const QDialog& dialog) {
    const QString match = QString::fromStdString(step.match);
    return match == QLatin1String("*") || match == dialog.objectName() ||
           match == dialog.windowTitle();
}

// Looser than for dialogs: a part of the text is enough, so "overwrite" matches "Do you want to
// overwrite it?". The caption still has to be equal in full.
bool MatchesBox(const UiScriptStep& step, const MessageBoxRequest& request) {
    return step.match == "*" || request.text.find(step.match) != std::string::npos ||
           request.caption == step.match;
}
constexpr qint64 kWaitLimitMs = 60000;

// Lets the dialog work (a run it shows goes on meanwhile) until the control shows the text.
bool WaitForText(QDialog& dialog, const QString& control, const QString& text) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        // The lines are joined first, so the awaited text may run across a line end. The test
        // comes before the time check, so a text that is already there succeeds at once.
        if (DescribeControl(dialog, control).join(QLatin1Char('\n')).contains(text))
            return true;
        if (clock.elapsed() > kWaitLimitMs)
            return false;
        // The wait blocks the caller, so pending events have to be handled here; otherwise the
        // dialog could not react to timers or queued signals that bring the text.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when nothing is pending, and without a pause the loop would
        // keep a processor busy.
        QThread::msleep(10);
    }
}

// Carries out one "do" action. False means it failed or the verb is unknown, and OnDialogShown
// then cancels the dialog.
bool RunAction(QDialog& dialog, const UiScriptAction& action) {
    const QString control = QString::fromStdString(action.control);
    // Only "select" uses the whole list of items; the other verbs that need a text take the first
    // one.
    const QString item =
        action.items.empty() ? QString() : QString::fromStdString(action.items.front());
    if (action.verb == "set")
        return SetControlText(dialog, control, item);
    if (action.verb == "check")
        return SetControlCheck(dialog, control, action.checked);
    if (action.verb == "pick")
        return PickControlItem(dialog, control, item);
    if (action.verb == "click")
        return ClickControl(dialog, control);
    if (action.verb == "key")
        return PressKey(dialog, control);
    if (action.verb == "menu")
        return ChooseMenuItem(dialog, control, item);
    if (action.verb == "select") {
        QStringList rows;
        for (const std::string& r : action.items)
            rows << QString::fromStdString(r);
        return SelectControlItems(dialog, control, rows);
    }
    if (action.verb == "report") {
        const QStringList lines = DescribeControl(dialog, control);
        for (const QString& line : lines)
            Report(action.control + ": " + line.toStdString());
        // A control with nothing to describe counts as a failed action, so a wrong id in a
        // "report" does not go unnoticed.
        return !lines.isEmpty();
    }
    if (action.verb == "wait")
        return WaitForText(dialog, control, item);
    // Here control is the path of the picture. The format is PNG whatever the file's extension
    // says.
    if (action.verb == "grab")
        return dialog.grab().save(control, "PNG");
    return false;
}
} // namespace

// All or nothing: steps is replaced only after every step has parsed, so on failure the caller's
// list is unchanged. An empty list is valid and gives a script without steps.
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

// The steps stay unchanged after construction; only next moves, from 0 up to the number of steps.
// Steps before next are used up, and the one at next is the only candidate. The mutex guards next,
// since boxes may come from worker threads.
struct UiScriptAutomation::State {
    mutable std::mutex mutex;
    std::vector<UiScriptStep> steps;
    std::size_t next = 0;
};

UiScriptAutomation::UiScriptAutomation(std::vector<UiScriptStep> steps)
    : state_(std::make_unique<State>()) {
    state_->steps = std::move(steps);
}

// Defined here because unique_ptr needs the complete State to delete it.
UiScriptAutomation::~UiScriptAutomation() = default;

// Returns false when no step was used: the script is at its end or the next step does not match.
// Once a step is taken the result is true, even if it fails and the dialog is cancelled.
bool UiScriptAutomation::OnDialogShown(QDialog& dialog) {
    UiScriptStep step;
    std::size_t number = 0;
    {
        // Held only while the step is chosen. An action below may open another dialog or a message
        // box, which comes back into this class and would wait forever on a mutex this thread
        // still holds.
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
        // Copied, so that the rest of the method works without the lock.
        step = candidate;
        // After the increment the index is also the step's number for messages: the first step
        // moves next from 0 to 1 and is reported as step 1.
        number = ++state_->next;
    }
    const std::string where = "step " + std::to_string(number) + ": ";
    // Each action in the step's order; one that fails (a control that another action of
    // the step enables, such as a field enabled by a choice) is tried again after the
    // others, as long as a round gets any further.
    struct Action {
        // Returns true once the action has succeeded, which removes it from the list; failure is
        // reported only if it is still there at the end.
        std::function<bool()> run;
        std::string failure;
    };
    std::vector<Action> pending;
    // Taken before a control changes, so that failures name the dialog as it first appeared.
    const QString dialogText = DescribeDialog(dialog);
    // Tells a tab control from other controls, because tab picks run ahead of the rest and only
    // once. One that fails leaves an entry that can never succeed, so the step is sure to end in a
    // cancelled dialog.
    auto isPageTabs = [&dialog](const std::string& id) {
        return dialog.findChild<QTabWidget*>(QString::fromStdString(id)) != nullptr;
    };
    // A property sheet's page first: the page fills its controls when it is first shown,
    // and the step's texts and checks are meant for the page as shown.
    for (const auto& [id, item] : step.pick)
        if (isPageTabs(id) &&
            !PickControlItem(dialog, QString::fromStdString(id), QString::fromStdString(item)))
            pending.push_back(
                {[] { return false; }, "cannot pick \"" + item + "\" in control " + id});
    for (const auto& [id, text] : step.set) {
        // The text is not repeated: it may be a password.
        pending.push_back({[&dialog, id, text] {
                               return SetControlText(dialog, QString::fromStdString(id),
                                                     QString::fromStdString(text));
                           },
                           "cannot set a text in control " + id});
    }
    for (const auto& [id, checked] : step.check)
        pending.push_back({[&dialog, id, checked] {
                               return SetControlCheck(dialog, QString::fromStdString(id), checked);
                           },
                           "cannot check control " + id});
    for (const auto& [id, item] : step.pick)
        if (!isPageTabs(id))
            pending.push_back({[&dialog, id, item] {
                                   return PickControlItem(dialog, QString::fromStdString(id),
                                                          QString::fromStdString(item));
                               },
                               "cannot pick \"" + item + "\" in control " + id});
    // Suppose a text needs a field that a later check enables. Round one fails the text but does
    // the check, so there is progress; round two sets the text and the list is empty. A round
    // without a success ends the loop, so n entries take at most n rounds.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        // run is called on its own line because "progress || action.run()" would skip the actions
        // that follow the first success.
        std::erase_if(pending, [&progress](const Action& action) {
            const bool done = action.run();
            progress = progress || done;
            return done;
        });
    }
    const bool ok = pending.empty();
    for (const Action& action : pending)
        Report(where + action.failure + " of " + dialogText.toStdString());
    if (!ok) {
        // Half an answer is no answer: the dialog is cancelled rather than confirmed.
        dialog.reject();
        return true;
    }
    // An action may close the dialog or even delete it. The QPointer turns null on deletion, where
    // the plain reference would dangle.
    QPointer<QDialog> guard(&dialog);
    for (std::size_t i = 0; i < step.actions.size(); ++i) {
        const UiScriptAction& action = step.actions[i];
        const std::string what = where + "action " + std::to_string(i + 1) + " (" + action.verb +
                                 " " + action.control + ")";
        // Checks both cases: a deleted dialog, and one that is closed but still exists. The
        // remaining actions and the click are then dropped, and the step stays used.
        if (!guard || !guard->isVisible()) {
            Report(what + ": the dialog has closed");
            return true;
        }
        if (!RunAction(*guard, action)) {
            Report(what + " failed in " + DescribeDialog(*guard).toStdString());
            guard->reject();
            return true;
        }
    }
    if (!guard)
        return true;
    // Closing early is a normal end for a step without a click. With one it is reported, since the
    // click can no longer be made.
    if (!step.click.empty() && !guard->isVisible()) {
        Report(where + "the dialog closed before its click");
        return true;
    }
    if (!step.click.empty() && !ClickControl(dialog, QString::fromStdString(step.click))) {
        Report(where + "cannot click control " + step.click + " of " +
               DescribeDialog(dialog).toStdString());
        dialog.reject();
    }
    return true;
}

// Gives the next step's answer, or nothing when the script is at its end or the step does not
// match. The lock can be held throughout, as no control is operated here.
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
    // The reference step stays valid, because only the index changes and not the list.
    ++state_->next;
    // What was answered, so that a script's run shows it (a summary, a question).
    std::string text = request.text;
    // Keeps the report on one line: "Done\n2 files\n" is shown as "Done|2 files".
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = '|';
    Report("step " + std::to_string(state_->next) + " answers the message box \"" + text + "\"");
    return step.answer;
}

// With three steps of which one was used this is 2; it is 0 when the script ran to its end.
std::size_t UiScriptAutomation::RemainingSteps() const {
    std::lock_guard lock(state_->mutex);
    return state_->steps.size() - state_->next;
}

namespace {
// Guards which script is loaded; progress within a script has its own mutex in State.
std::mutex gScriptMutex;
std::unique_ptr<UiScriptAutomation> gScript;
} // namespace

// On failure the script loaded before stays installed, because nothing is replaced until the new
// one has parsed.
bool LoadUiScript(const std::string& path, std::string& error) {
    // A script is a small JSON file; a FIFO or a device would block or never end.
    constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
    std::string text;
    if (!ReadPlainFile(path, kMaxScriptBytes, text, error))
        return false;
    std::vector<UiScriptStep> steps;
    std::string parseError;
    if (!ParseUiScript(text, steps, parseError)) {
        error = path + ": " + parseError;
        return false;
    }
    std::lock_guard lock(gScriptMutex);
    // The order matters: the new script is registered first, and only then does the assignment
    // delete the old one. The other way round, the registered pointer would for a moment refer to
    // a deleted object.
    auto script = std::make_unique<UiScriptAutomation>(std::move(steps));
    SetUiAutomation(script.get());
    gScript = std::move(script);
    return true;
}

// Zero also when no script is loaded.
std::size_t UnusedUiScriptSteps() {
    std::lock_guard lock(gScriptMutex);
    return gScript ? gScript->RemainingSteps() : 0;
}

// Takes the hook away only if it still points to this script, so an automation installed later by
// other code stays. It has to be cleared before the reset, which deletes the object.
void UnloadUiScript() {
    std::lock_guard lock(gScriptMutex);
    if (gScript && UiAutomation() == gScript.get())
        SetUiAutomation(nullptr);
    gScript.reset();
}

} // namespace orvix::platform::ui
