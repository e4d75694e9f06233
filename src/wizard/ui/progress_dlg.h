// CProgressDlg (dialog 103): the modeless progress dialog of the Wizard's loads, with a text
// line (102), a bar (101), a percentage (100) and Cancel. While it is open its owner takes
// no input. Each step lets Qt deliver what is pending (at most every few milliseconds, so
// that painting keeps up without slowing the load), and Cancel only raises a flag that the
// next step reports. UI thread only.
#pragma once

#include "platform/ui/dialog.h"
#include "wizard/wizard_model.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace orvix::wizard::ui {

class CProgressDlg final : public platform::ui::CDialog, public IWizardProgress {
public:
    static constexpr int IDD = 103;
    static constexpr int IDC_PERCENT = 100;
    static constexpr int IDC_BAR = 101;
    static constexpr int IDC_TEXT = 102;

    explicit CProgressDlg(QWidget* owner);

    void Open(std::string_view caption, int upper) override;
    bool Step(const std::string& text) override;
    bool TakeCancel() override;
    void Close() override;

    // The longest time the UI thread went without delivering events during the last load.
    [[nodiscard]] qint64 LongestGapMs() const { return longestGap_; }
    // Fills the controls as the screenshot shows them.
    void ShowPreview(const std::string& text, int position, int upper);

protected:
    void OnCancel() override;

private:
    void Pump(bool force);

    QLabel* text_;
    QProgressBar* bar_;
    QLabel* percent_;
    QElapsedTimer sincePump_;
    qint64 longestGap_ = 0;
    int position_ = 0;
    int upper_ = 1;
    bool cancelled_ = false;
};

} // namespace orvix::wizard::ui
