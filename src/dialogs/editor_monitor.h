// The editor monitor's view (CEditorMon, dialog 171, "Entering log message..."): shows the
// file being edited and closes with OK by itself once the editor has ended, asked every
// 200 ms on timer 1024; Cancel closes it with Cancel. UI thread.
#pragma once

#include "dialogs/models/editor_monitor_model.h"
#include "platform/ui/dialog.h"

#include <QBasicTimer>

namespace orvix::dialogs {

class CEditorMon : public platform::ui::CDialog {
public:
    static constexpr int IDD = CEditorMonModel::IDD;
    static constexpr int IDC_FILE = 1114;

    CEditorMon(const CEditorMonModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void done(int result) override;

private:
    const CEditorMonModel& model_;
    QBasicTimer timer_;
};

} // namespace orvix::dialogs
