// Writes the reference of the ids that UI scripts use (docs/ui-script.md) on standard
// output, read from the dialogs themselves: each dialog is made as the screenshot tool
// makes it, and every control named with an id is listed with its kind and text. A test
// compares the output with the committed file, so the reference follows the views.
//
//   orvix-ui-ids docs/ui-script.md     (or on standard output without a file)
#include "../screenshot/wizard_previews.h"
#include "dialogs/dialog_catalog.h"
#include "platform/ui/application.h"
#include "settings/ui/options/options_catalog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QProgressBar>
#include <QToolButton>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Control {
    std::string kind;
    std::string text;
};

bool IsId(const QString& name, int& id) {
    if (name.isEmpty() || name.size() > 9)
        return false;
    for (QChar c : name)
        if (!c.isDigit())
            return false;
    id = name.toInt();
    return true;
}

// A shown text as one line of a table cell: no "&" marks, no line ends, no "|".
std::string Cell(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    return text.trimmed().toStdString();
}

// The label that names a field (its buddy), else empty.
QString BuddyText(const QWidget& root, const QWidget* field) {
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->buddy() == field)
            return label->text();
    return {};
}

// What a control is and the text that stays the same whatever it holds.
Control Describe(const QWidget& root, const QWidget& w) {
    if (const auto* b = qobject_cast<const QCheckBox*>(&w))
        return {"check box", Cell(b->text())};
    if (const auto* b = qobject_cast<const QRadioButton*>(&w))
        return {"radio button", Cell(b->text())};
    if (const auto* b = qobject_cast<const QToolButton*>(&w))
        return {"button", Cell(b->text().isEmpty() ? b->toolTip() : b->text())};
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w))
        return {"button", Cell(b->text())};
    if (const auto* g = qobject_cast<const QGroupBox*>(&w))
        return {g->isCheckable() ? "check box (group)" : "group", Cell(g->title())};
    if (const auto* c = qobject_cast<const QComboBox*>(&w))
        return {c->isEditable() ? "combo box" : "drop-down list", Cell(BuddyText(root, &w))};
    if (qobject_cast<const QLineEdit*>(&w))
        return {"edit", Cell(BuddyText(root, &w))};
    if (qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QTextEdit*>(&w))
        return {"text", Cell(BuddyText(root, &w))};
    if (qobject_cast<const QSpinBox*>(&w))
        return {"spin box", Cell(BuddyText(root, &w))};
    if (qobject_cast<const QAbstractItemView*>(&w))
        return {"list", Cell(BuddyText(root, &w))};
    if (const auto* t = qobject_cast<const QTabWidget*>(&w)) {
        QStringList pages;
        for (int i = 0; i < t->count(); ++i)
            pages << t->tabText(i);
        return {"tabs", Cell(pages.join(QStringLiteral(", ")))};
    }
    if (qobject_cast<const QLabel*>(&w))
        return {"label", {}};
    if (qobject_cast<const QProgressBar*>(&w))
        return {"progress bar", {}};
    if (qobject_cast<const QToolBar*>(&w))
        return {"toolbar", {}};
    return {"control", {}};
}

// The tab text of a property sheet's page.
std::string PageTitle(const QWidget& root, const QWidget& page) {
    for (const QTabWidget* tabs : root.findChildren<QTabWidget*>())
        if (const int index = tabs->indexOf(const_cast<QWidget*>(&page)); index >= 0)
            return Cell(tabs->tabText(index));
    return {};
}

// The controls named with an id under top (a dialog, or the page of a sheet).
std::map<int, Control> Controls(const QWidget& root, const QWidget& top) {
    std::map<int, Control> controls;
    int id = 0;
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        if (IsId(w->objectName(), id) && !controls.count(id))
            controls[id] = Describe(root, *w);
    }
    for (const QAction* a : top.findChildren<QAction*>()) {
        if (IsId(a->objectName(), id) && !controls.count(id))
            controls[id] = {"menu entry", Cell(a->text())};
    }
    return controls;
}

// The pages of the property sheets in root.
std::vector<const QWidget*> SheetPages(const QWidget& root) {
    std::vector<const QWidget*> pages;
    for (const QTabWidget* tabs : root.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            pages.push_back(tabs->widget(i));
    return pages;
}

void WriteDialog(int id, const QWidget& root) {
    // A sheet's preview is the whole sheet opened on a page: list that page's controls
    // and the sheet's own (its tabs and buttons, outside every page).
    const QString name = QString::number(id);
    const std::vector<const QWidget*> pages = SheetPages(root);
    const QWidget* page = nullptr;
    for (const QWidget* p : pages)
        if (p->objectName() == name)
            page = p;
    std::map<int, Control> controls = Controls(root, page ? *page : root);
    const auto onPage = [&pages](const QWidget* w) {
        for (const QWidget* p : pages)
            if (p == w || p->isAncestorOf(w))
                return true;
        return false;
    };
    if (page) {
        for (const QWidget* w : root.findChildren<QWidget*>()) {
            int wid = 0;
            if (IsId(w->objectName(), wid) && !controls.count(wid) && !onPage(w))
                controls[wid] = Describe(root, *w);
        }
    }
    // The pages are named by the tabs' row, not listed as controls.
    for (const QWidget* p : pages) {
        int pid = 0;
        if (IsId(p->objectName(), pid))
            controls.erase(pid);
    }
    std::string heading = "### " + std::to_string(id) + " \"" + Cell(root.windowTitle()) + "\"";
    if (page)
        heading += ", page \"" + PageTitle(root, *page) + "\"";
    std::printf("%s\n\n", heading.c_str());
    std::printf("| id | control | text |\n|---:|---|---|\n");
    for (const auto& [cid, control] : controls)
        std::printf("| %d | %s | %s |\n", cid, control.kind.c_str(), control.text.c_str());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: orvix-ui-ids [FILE]\n");
        return 2;
    }
    if (argc == 2 && !std::freopen(argv[1], "w", stdout)) {
        std::perror(argv[1]);
        return 1;
    }
    orvix::platform::ui::EnsureApplication();
    std::printf("%s", R"(# UI-script ids

The dialogs of the add-in by id, each with the ids of its controls, for the `dialog`, `set`,
`check`, `pick`, `select`, `click`, `menu`, `report` and `wait` entries of a UI script
(`orvix --ui-script FILE`, `orvix-ide --ui-script FILE`). A step names a dialog by its id
(or its caption, or `*`) and a control by its id; `"1"` is OK and `"2"` Cancel in every
dialog. Message boxes have no ids: a `messagebox` step matches their text. The Options
sheet is one dialog (`"dialog": "Options"`): a step picks the page on its tabs first
(`"pick": {"12320": "CVS"}`, by tab text or page id) and then sets that page's controls.

This file is written by `orvix-ui-ids` from the dialogs themselves (`make ui-ids`
rewrites it); a test fails when a dialog's ids change and it is not rewritten.

)");
    std::set<int> written;
    auto write = [&written](int id, const QWidget* widget) {
        if (!widget || written.count(id))
            return;
        written.insert(id);
        WriteDialog(id, *widget);
    };
    std::vector<int> ids;
    for (int id : orvix::dialogs::PreviewDialogIds())
        ids.push_back(id);
    for (int id : orvix::screenshot::WizardPreviewIds())
        ids.push_back(id);
    for (int id : orvix::settings::ui::OptionsPreviewIds())
        ids.push_back(id);
    std::set<int> sorted(ids.begin(), ids.end());
    for (int id : sorted) {
        if (auto preview = orvix::screenshot::CreateWizardPreview(id)) {
            write(id, &preview->Widget());
            continue;
        }
        std::unique_ptr<QDialog> dialog = orvix::dialogs::CreatePreviewDialog(id);
        if (!dialog)
            dialog = orvix::settings::ui::CreateOptionsPreview(id);
        write(id, dialog.get());
    }
    orvix::platform::ui::ReleaseApplication();
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
