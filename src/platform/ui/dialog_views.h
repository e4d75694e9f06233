// The Qt views of the add-in's dialogs, found by resource id. Each view file registers its
// factory with one static object:
//
//   std::unique_ptr<CDialog> MakeCommitView(DialogModel& model, QWidget* parent) {
//       auto* commit = dynamic_cast<CCommitModel*>(&model);
//       return commit ? std::make_unique<CCommit>(*commit, parent) : nullptr;
//   }
//   const DialogViewRegistration kCommitView{CCommitModel::IDD, &MakeCommitView};
//
// and its library is declared with orvix_dialog_views(...) in CMake, so that the
// registration ends up in the Qt UI part that ShowDialog loads. The factory is called on
// the UI thread with the model whose ResourceId() is the registered id.
#pragma once

#include "platform/dialog_host.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <memory>

class QWidget;

namespace orvix::platform::ui {

using DialogViewFactory = std::unique_ptr<CDialog> (*)(DialogModel& model, QWidget* parent);

// Registers the view for a resource id, one static object per view (above). A second registration of the same id replaces the first.
struct DialogViewRegistration {
    DialogViewRegistration(int resourceId, DialogViewFactory factory);
};

// The factory registered for the id, or null.
[[nodiscard]] DialogViewFactory FindDialogView(int resourceId);

// On the UI thread: builds the view for the model, runs it modal to owner (null: a
// top-level window) and says how it was closed. Cancel with a line on standard error when
// no view is registered for the model.
DialogResult RunDialogView(DialogModel& model, QWidget* owner);

// Shows ShowDialog's dialogs with Qt while it lives: the calls are brought to the UI thread
// (CallOnUiThread) and the views run modal to the window that owner() names at that moment
// (null: top level). Also answers GetKeyModifiers from the keyboard. Make it on the UI
// thread after the application exists; at most one at a time.
class ScopedQtDialogHost final : public IDialogHost {
public:
    explicit ScopedQtDialogHost(std::function<QWidget*()> owner = {});
    ~ScopedQtDialogHost() override;
    ScopedQtDialogHost(const ScopedQtDialogHost&) = delete;
    ScopedQtDialogHost& operator=(const ScopedQtDialogHost&) = delete;

    DialogResult Show(DialogModel& model) override;

private:
    std::function<QWidget*()> owner_;
    IDialogHost* previous_;
};

} // namespace orvix::platform::ui
