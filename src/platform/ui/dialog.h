// The dialog base of the add-in: a QDialog named by its resource id whose controls are
// named by their control ids, shown modally through ExecDialog so that the automation hook
// (tests, --ui-script) and the no-display rule apply to every dialog.
#pragma once

#include "platform/ui/data_exchange.h"

#include <QBoxLayout>
#include <QDialog>
#include <QString>

#include <QPushButton>

namespace orvix::platform::ui {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;
inline constexpr int ID_APPLY_NOW = 12321;

// The object name that stands for a resource or control id ("164", "1109").
[[nodiscard]] QString ControlName(int id);
void SetControlId(QWidget* widget, int id);

template <class T> T* FindControl(const QWidget& root, int id) {
    return root.findChild<T*>(ControlName(id));
}

// A dialog that sets this property to true is still filling itself (a load after it was
// shown); the automation hook acts on it only once the property is false again.
inline constexpr const char* kDialogBusyProperty = "orvixBusy";

// Shows the dialog modally and returns QDialog::Accepted or Rejected. With an automation
// hook installed, the hook acts on the dialog once it is shown. Without a display, a
// dialog that nothing answers is rejected with a line on standard error, so that a host
// never waits for a person who is not there; a dialog marked as closing by itself (it
// waits for a program, not for a person) is left to run.
int ExecDialog(QDialog& dialog);

// Marks a dialog that closes by itself, such as a monitor waiting for another program.
void MarkClosesItself(QDialog& dialog);
[[nodiscard]] bool ClosesItself(const QDialog& dialog);

// "dialog 175 "Login"", for messages.
[[nodiscard]] QString DescribeDialog(const QDialog& dialog);

class CDialog : public QDialog {
public:
    explicit CDialog(int resourceId, QWidget* parent = nullptr);

    [[nodiscard]] int ResourceId() const { return resourceId_; }

    // Fills the controls (OnInitDialog), runs the dialog and returns IDOK or IDCANCEL.
    int DoModal();

    // Moves data between the fields and the controls; false when a value was refused.
    bool UpdateData(bool saveAndValidate);

protected:
    // Called before the dialog is shown; the base fills the controls from the fields.
    virtual void OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    // OK reads the controls and closes the dialog when they are valid.
    virtual void OnOK();
    virtual void OnCancel();

    // A push button with its control id wired to OnOK / OnCancel for IDOK and IDCANCEL.
    QPushButton* MakeButton(int id, const QString& text, bool isDefault = false);
    // Lays the dialog out at a fixed size: the content, then a column of OK (the default)
    // and Cancel at its top right. Called once, from the constructor, after the content.
    void LayOutBesideOkCancel(QWidget* content);
    void LayOutBesideOkCancel(QLayout* content);

    void accept() override;
    void reject() override;

private:
    // The OK and Cancel column on the right of the dialog's top-level layout.
    void AddOkCancelColumn(QBoxLayout& layout);

    int resourceId_;
    bool closing_ = false;
};

} // namespace orvix::platform::ui
