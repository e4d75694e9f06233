// Questions to the user that code outside the dialogs needs: message boxes and the CVS
// password. The hosts install the implementation that fits them (Qt dialogs, a terminal,
// a script in tests); without one, every question is answered Cancel.
// Calls may come from worker threads; an implementation must cope with that.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace orvix::platform {

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Lets whoever asked a question take it back while it is open (the client it was for has
// ended or gone on): the prompt closes by itself and its answer is not used. Any thread may
// withdraw; the prompt listens through a subscription that it ends before it goes away.
class Withdrawal {
public:
    Withdrawal() = default;
    Withdrawal(const Withdrawal&) = delete;
    Withdrawal& operator=(const Withdrawal&) = delete;

    // Once: every listener is told (on the calling thread), later listeners at once.
    void Withdraw();
    bool IsWithdrawn() const;

    // Calls fn when the question is withdrawn, at once when it already is. Ending the
    // subscription waits for a call in progress, so fn never runs after it.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { Reset(); }
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        void Reset();

    private:
        friend class Withdrawal;
        Withdrawal* owner_ = nullptr;
        std::uint64_t id_ = 0;
    };
    [[nodiscard]] Subscription Listen(std::function<void()> fn);

private:
    struct Listener {
        std::uint64_t id;
        std::function<void()> fn;
    };
    mutable std::recursive_mutex mutex_; // held while listeners run
    bool withdrawn_ = false;
    std::uint64_t nextId_ = 1;
    std::list<Listener> listeners_;
};

struct MessageBoxRequest {
    std::string text;
    std::string caption = "Orvix";
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // The default button, counted from 0 in the order of the button set.
    int defaultButton = 0;
    // Borrowed, may be null: lets the asker close the box while it is open.
    Withdrawal* withdrawal = nullptr;
};

// What the password prompt shows besides its fixed texts.
struct PasswordRequest {
    std::string name;         // what the password is requested for (kept, not shown)
    std::string clientPrompt; // the client's own prompt ("CVS password:"), may be empty
    std::string cvsroot;      // the run's CVSROOT without any password in it, may be empty
    bool refused = false;     // the same question came back after an answer
    Withdrawal* withdrawal = nullptr; // borrowed, may be null
};

class IPrompts {
public:
    virtual ~IPrompts() = default;
    // A closed box answers Cancel (or No for a Yes/No box without Cancel).
    virtual MessageAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
    // The CVS password prompt for the requested name. True with the typed password on OK,
    // false on Cancel. The implementation never logs or echoes the password.
    virtual bool AskPassword(const std::string& name, std::string& password) = 0;
    // The same with everything the prompt can show; prompts that show only the name keep
    // this default.
    virtual bool AskPasswordFor(const PasswordRequest& request, std::string& password) {
        return AskPassword(request.name, password);
    }
    // True when the questions are asked on the terminal the process runs on. A client that
    // talks to a terminal then gets that one; otherwise it runs on a pseudo-terminal whose
    // questions come here.
    virtual bool UsesTerminal() const { return false; }
};

// Installs the process-wide prompts (null: the built-in Cancel answers). Returns the
// previous one. The caller keeps the object alive while it is installed.
IPrompts* SetPrompts(IPrompts* prompts);
IPrompts& Prompts();

// Shorthand for ShowMessageBox.
MessageAnswer MessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                         const std::string& caption = "Orvix");

// The lines a password prompt shows under its fixed texts: the client's prompt, the
// CVSROOT, and that an earlier answer was not accepted. Shared by every prompt.
std::string PasswordRequestDetails(const PasswordRequest& request);

} // namespace orvix::platform
