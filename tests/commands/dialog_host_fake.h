// A dialog host for the builder tests: answers every dialog with a function of the test,
// which fills the model as a user would and says OK or Cancel. Counts what it was shown.
#pragma once

#include "platform/dialog_host.h"

#include <functional>
#include <vector>

namespace orvix::test {

class FakeDialogHost final : public platform::IDialogHost {
public:
    using Answer = std::function<platform::DialogResult(platform::DialogModel&)>;

    explicit FakeDialogHost(Answer answer) : answer_(std::move(answer)) {
        previous_ = platform::SetDialogHost(this);
    }
    ~FakeDialogHost() override { platform::SetDialogHost(previous_); }
    FakeDialogHost(const FakeDialogHost&) = delete;
    FakeDialogHost& operator=(const FakeDialogHost&) = delete;

    platform::DialogResult Show(platform::DialogModel& model) override {
        shown.push_back(model.ResourceId());
        return answer_ ? answer_(model) : platform::DialogResult::Cancel;
    }

    std::vector<int> shown; // resource ids, in order

private:
    Answer answer_;
    platform::IDialogHost* previous_ = nullptr;
};

// An answer that fills a model of type M and says OK, or Cancel for any other model.
template <class M>
FakeDialogHost::Answer Fill(std::function<void(M&)> fill,
                            platform::DialogResult result = platform::DialogResult::Ok) {
    return [fill = std::move(fill), result](platform::DialogModel& model) {
        auto* typed = dynamic_cast<M*>(&model);
        if (!typed)
            return platform::DialogResult::Cancel;
        fill(*typed);
        return result;
    };
}

} // namespace orvix::test
