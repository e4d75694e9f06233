// A property sheet: pages on tabs with OK, Cancel and an optional Apply. Only pages that
// have been shown take part in OK, Apply and Cancel. A page marks itself modified to
// enable Apply.
#pragma once

#include "platform/ui/dialog.h"

#include <QWidget>
#include <vector>

class QTabWidget;

namespace orvix::platform::ui {

class CPropertySheet;

class CPropertyPage : public QWidget {
public:
    // resourceId names the page ("180"); title is its tab text.
    CPropertyPage(int resourceId, const QString& title);

    [[nodiscard]] const QString& Title() const { return title_; }
    void SetModified(bool modified = true);

    // The page becomes the current one; the first time, OnInitDialog runs.
    virtual void OnSetActive() {}
    // Called before another page is shown or before OK/Apply; false keeps the page.
    virtual bool OnKillActive() { return true; }
    // OK or Apply: store the page's values; false keeps the sheet open on this page.
    virtual bool OnApply() { return true; }
    // Cancel: undo what the page changed.
    virtual void OnCancel() {}
    // The first time the page is shown.
    virtual void OnInitDialog() {}

private:
    friend class CPropertySheet;
    QString title_;
    CPropertySheet* sheet_ = nullptr;
    bool shown_ = false;
};

class CPropertySheet : public CDialog {
public:
    CPropertySheet(const QString& caption, bool withApply, QWidget* parent = nullptr);

    // The sheet takes ownership.
    void AddPage(CPropertyPage* page);
    void SetActivePage(int index);
    [[nodiscard]] int ActiveIndex() const;
    [[nodiscard]] QTabWidget* Tabs() const { return tabs_; }

    // Applies every shown page; false when one refused (it becomes the current page).
    bool Apply();

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Every shown page applied (OK or Apply).
    virtual void OnApplied() {}

private:
    friend class CPropertyPage;
    void PageModified();
    void Activate(int index);

    QTabWidget* tabs_;
    QPushButton* apply_ = nullptr;
    std::vector<CPropertyPage*> pages_;
    int current_ = -1;
    bool switching_ = false;
};

} // namespace orvix::platform::ui
