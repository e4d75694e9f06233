// A ConsoleCallbacks receiver for the cvsgui tests: collects what a client sends, answers
// its requests through the real answers, and stops it the way the runner does.
#pragma once

#include "engine/console_callbacks.h"
#include "engine/cvsgui_prompts.h"
#include "engine/protocol_run.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvix::test {

class Recorder : public ConsoleCallbacks, public cvsgui::RequestHost {
public:
    int consoleOut(const char* text, std::size_t length, CvsProcess*) override {
        Add("out", std::string(text, length));
        return static_cast<int>(length);
    }
    int consoleErr(const char* text, std::size_t length, CvsProcess*) override {
        Add("err", std::string(text, length));
        return static_cast<int>(length);
    }
    std::optional<std::string> getEnv(const std::string& name, CvsProcess*) override {
        return cvsgui::AnswerRequest(name, *this);
    }
    int onExit(int code, CvsProcess*) override {
        Add("exit", std::to_string(code));
        return 0;
    }

    // Joined as the runner joins them: the question shows on a line of its own.
    std::string GetQuestionText() override {
        std::lock_guard lock(mutex_);
        if (lastLine_.empty() || unfinished_.empty())
            return lastLine_ + unfinished_;
        return lastLine_ + "\n" + unfinished_;
    }
    bool KillCurrent() override {
        ProtocolRun* run = nullptr;
        {
            std::lock_guard lock(mutex_);
            run = run_;
        }
        if (!run || !run->IsRegistered())
            return false;
        bool ended = run->StopAndWait(3000) || run->Terminate();
        if (ended)
            Add("killed", "");
        return ended;
    }

    // Opens the client (argv[0] is the program); null when it did not start.
    bool Open(const std::vector<std::string>& argv, bool tty = false, const std::string& dir = {}) {
        auto run = OpenProtocolRun(argv, *this, tty, dir, &startFailureCode);
        std::lock_guard lock(mutex_);
        owned_ = std::move(run);
        run_ = owned_.get();
        return run_ != nullptr;
    }
    ProtocolRun* run() { return run_; }
    // The exit code Open gave a client that did not start.
    int startFailureCode = 0;
    void Wait() {
        if (run_)
            run_->WaitForEnd();
    }
    // Drops the run; one still going is stopped by its destructor.
    void Reset() {
        std::unique_ptr<ProtocolRun> run;
        {
            std::lock_guard lock(mutex_);
            run = std::move(owned_);
            run_ = nullptr;
        }
        run.reset();
    }

    // Waits (generously) until the standard output text contains needle.
    bool WaitForText(const std::string& needle, int timeoutMs = 20000) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return out_.find(needle) != std::string::npos; });
    }

    std::string out() const {
        std::lock_guard lock(mutex_);
        return out_;
    }
    std::string err() const {
        std::lock_guard lock(mutex_);
        return err_;
    }
    // Events in order: "out:TEXT", "err:TEXT", "exit:CODE", "killed:".
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::string> exits() const {
        std::vector<std::string> result;
        for (const auto& e : events())
            if (e.rfind("exit:", 0) == 0 || e.rfind("killed:", 0) == 0)
                result.push_back(e);
        return result;
    }

private:
    void Add(const std::string& kind, const std::string& text) {
        std::lock_guard lock(mutex_);
        events_.push_back(kind + ":" + text);
        if (kind == "out") {
            out_ += text;
            unfinished_ += text;
            std::size_t lf;
            while ((lf = unfinished_.find('\n')) != std::string::npos) {
                std::string line = unfinished_.substr(0, lf);
                if (!line.empty())
                    lastLine_ = line;
                unfinished_.erase(0, lf + 1);
            }
        } else if (kind == "err") {
            err_ += text;
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::string out_, err_, lastLine_, unfinished_;
    std::unique_ptr<ProtocolRun> owned_;
    ProtocolRun* run_ = nullptr;
};

inline std::vector<std::string> Peer(std::vector<std::string> script) {
    script.insert(script.begin(), ORVIX_CVSGUI_PEER);
    return script;
}

} // namespace orvix::test
