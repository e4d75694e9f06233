/*
 * Asks questions on a terminal device that is opened anew for each question. Boxes and passwords
 * hold the mutex for their whole length, check for a withdrawal that came while they waited, write
 * their text and read the answer through ReadLine. That read polls the terminal together with the
 * stop and withdrawal descriptors, so another thread can end the wait. When opening, writing or
 * reading fails, a box gives its closing answer and a password request returns false with the
 * password wiped.
 */
#include "platform/prompts/terminal_prompts.h"

#include "platform/posix/io.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace orvix::platform {

namespace {

// Longer input is still read to its end, but only this much is kept.
constexpr std::size_t kMaxKept = 4096;

bool WriteAll(int fd, const std::string& text) {
    return platform::WriteAll(fd, text.data(), text.size());
}

// One line without its line end; false at end of input before a line end, and as soon as
// stopFd or withdrawnFd (-1: none) becomes readable.
bool ReadLine(int fd, int stopFd, int withdrawnFd, std::string& line) {
    line.clear();
    while (true) {
        // poll ignores entries with a negative descriptor and clears their revents, so -1 needs no
        // special case. Stop and withdrawal are looked at before the terminal is read, so they win
        // over input that is ready at the same moment.
        pollfd fds[3] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}, {withdrawnFd, POLLIN, 0}};
        if (PollWithDeadline(std::span(fds, 3), std::nullopt) < 0 || (fds[1].revents & POLLIN) ||
            (fds[2].revents & POLLIN) || (fds[0].revents & POLLNVAL))
            return false;
        char c = 0;
        // One byte at a time, so nothing past the line end is taken from the terminal. The byte
        // may belong to a password, hence the wiping after use.
        const ssize_t r = ReadSome(fd, &c, 1);
        if (r <= 0) {
            explicit_bzero(&c, 1);
            return false;
        }
        if (c == '\n')
            return true;
        if (c != '\r' && line.size() < kMaxKept)
            line.push_back(c);
        explicit_bzero(&c, 1);
    }
}

void Wipe(std::string& text) {
    // Growing to the capacity also covers bytes that a longer, earlier text left behind the
    // current end, without a new allocation.
    text.resize(text.capacity());
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

// Restores the terminal's modes on every path.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0)
            return;
        termios quiet = saved_;
        // ECHONL is cleared too, as it would echo the line end even without ECHO. ICANON is set so
        // that the terminal handles line editing such as backspace and ReadLine gets finished
        // lines.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        quiet.c_lflag |= ICANON;
        ok_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        // Flushing on restore drops whatever was typed but not read, such as the start of a
        // password whose prompt was withdrawn.
        if (ok_)
            ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_;
    termios saved_{};
    bool ok_ = false;
};

struct Choice {
    char key;
    MessageAnswer answer;
};

// Readable once the question is withdrawn; -1 without a withdrawal.
class WithdrawnSignal {
public:
    explicit WithdrawnSignal(Withdrawal* withdrawal) {
        // For a question already withdrawn, Listen signals at once, so the descriptor is readable
        // from the start and ReadLine returns without waiting.
        if (withdrawal && event_.valid())
            subscription_ = withdrawal->Listen([this] { event_.Signal(); });
    }
    int fd() const { return event_.valid() ? event_.fd() : -1; }

private:
    EventFd event_;
    Withdrawal::Subscription subscription_; // ends before the event goes
};

} // namespace

TerminalPrompts::TerminalPrompts(std::string device) : device_(std::move(device)) {}

void TerminalPrompts::SetStopDescriptor(int fd) {
    // Set without mutex_, which is held while a question is open; taking it here would block until
    // that question ends.
    stopFd_ = fd;
}

MessageAnswer TerminalPrompts::ShowMessageBox(const MessageBoxRequest& request) {
    std::vector<Choice> choices;
    std::string hint;
    MessageAnswer closed = MessageAnswer::Cancel;
    switch (request.buttons) {
    case MessageButtons::Ok:
        choices = {{'o', MessageAnswer::Ok}};
        hint = "[o]k";
        break;
    case MessageButtons::OkCancel:
        choices = {{'o', MessageAnswer::Ok}, {'c', MessageAnswer::Cancel}};
        hint = "[o]k or [c]ancel";
        break;
    case MessageButtons::YesNo:
        choices = {{'y', MessageAnswer::Yes}, {'n', MessageAnswer::No}};
        hint = "[y]es or [n]o";
        closed = MessageAnswer::No;
        break;
    case MessageButtons::YesNoCancel:
        choices = {
            {'y', MessageAnswer::Yes}, {'n', MessageAnswer::No}, {'c', MessageAnswer::Cancel}};
        hint = "[y]es, [n]o or [c]ancel";
        break;
    }
    // A default outside the button set falls back to the first button: 2 is Cancel for YesNoCancel
    // but becomes 0, Yes, for YesNo.
    const std::size_t defaultIndex =
        request.defaultButton >= 0 &&
                static_cast<std::size_t>(request.defaultButton) < choices.size()
            ? static_cast<std::size_t>(request.defaultButton)
            : 0;

    std::lock_guard lock(mutex_);
    const WithdrawnSignal withdrawn(request.withdrawal);
    if (request.withdrawal && request.withdrawal->IsWithdrawn())
        return closed;
    UniqueFd tty(::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!tty || !::isatty(tty.get()))
        return closed;
    std::string text = "\n" + request.caption + ": " + request.text + "\n";
    if (!WriteAll(tty.get(), text))
        return closed;
    // An unknown key repeats only the hint. The fifth one gives up with the closing answer, so
    // endless junk input cannot hold the mutex.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!WriteAll(tty.get(), hint + " (Enter: " + choices[defaultIndex].key + ")? "))
            return closed;
        std::string line;
        if (!ReadLine(tty.get(), stopFd_.load(), withdrawn.fd(), line)) {
            if (request.withdrawal && request.withdrawal->IsWithdrawn())
                (void)WriteAll(tty.get(), "\n(the question is no longer asked)\n");
            return closed;
        }
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            return choices[defaultIndex].answer;
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(line[first])));
        for (const Choice& choice : choices)
            if (choice.key == key)
                return choice.answer;
    }
    return closed;
}

bool TerminalPrompts::AskPassword(const std::string& name, std::string& password) {
    PasswordRequest request;
    request.name = name;
    return AskPasswordFor(request, password);
}

bool TerminalPrompts::AskPasswordFor(const PasswordRequest& request, std::string& password) {
    Wipe(password);
    std::lock_guard lock(mutex_);
    const WithdrawnSignal withdrawn(request.withdrawal);
    if (request.withdrawal && request.withdrawal->IsWithdrawn())
        return false;
    // The client's prompt is shown once: as the name when it is the name.
    PasswordRequest shown = request;
    if (shown.clientPrompt == shown.name)
        shown.clientPrompt.clear();
    std::string details = PasswordRequestDetails(shown);
    std::string prompt = "\nCVS is asking for password (" + request.name + "): ";
    if (!details.empty()) {
        std::string indented;
        // Indents each line; min turns a missing line end into the end of the text. For two lines
        // of 3 and 4 characters (size 8), at goes 0, 4, 9 and the loop ends.
        for (std::size_t at = 0; at <= details.size();) {
            const std::size_t end = std::min(details.find('\n', at), details.size());
            indented += "  " + details.substr(at, end - at) + "\n";
            at = end + 1;
        }
        prompt = "\nCVS is asking for password (" + request.name + "):\n" + indented +
                 "Password: ";
    }
    UniqueFd tty(::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!tty || !::isatty(tty.get()))
        return false;
    bool complete = false;
    {
        // Echo goes off (dropping earlier typeahead) before the prompt appears, so that
        // nothing typed after the prompt is thrown away or shown.
        EchoOff quiet(tty.get());
        if (!quiet.ok())
            return false;
        if (!WriteAll(tty.get(), prompt))
            return false;
        // Room for the longest kept line is set aside first, so push_back never reallocates, which
        // would leave an unwiped copy in freed memory.
        password.reserve(kMaxKept);
        complete = ReadLine(tty.get(), stopFd_.load(), withdrawn.fd(), password);
    }
    (void)WriteAll(tty.get(), "\n");
    // An empty line is complete and returns true with an empty password; after an incomplete read
    // the part already typed is wiped.
    if (!complete) {
        Wipe(password);
        return false;
    }
    return true;
}

} // namespace orvix::platform
