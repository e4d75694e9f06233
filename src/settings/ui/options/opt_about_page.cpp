/*
 * Builds the page with the version, the project links and a grid of buttons that open information
 * dialogs. A click on one of the information buttons looks up its text by the button's id and
 * shows it in a modal CInfoDialog. The integration button goes to the page model instead. Texts
 * and links come from COptAbout, so this code only lays them out.
 */
#include "platform/ui/controls.h"
#include "settings/ui/options/option_pages.h"
#include "settings/ui/options/page_controls.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace orvix::settings::ui {

using options::COptAbout;
namespace pui = platform::ui;

namespace {
// The order here is also the order in the grid, filled left to right in two columns.
constexpr std::pair<int, const char*> kInfoButtons[] = {
    {COptAbout::IDC_BUG_REPORTS, "&Bug reports..."},
    {COptAbout::IDC_CONTACTS, "C&ontacts..."},
    {COptAbout::IDC_LICENSE, "&License..."},
    {COptAbout::IDC_CREDITS, "&Credits..."},
    {COptAbout::IDC_ACKNOWLEDGMENTS, "&Acknowledgments..."},
};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

COptAboutPage::COptAboutPage(COptAbout& model) : COptionPage(model), page_(model) {
    auto* layout = new QVBoxLayout(this);
    auto* version = MakeLabel(this, "", nullptr, COptAbout::IDC_VERSION);
    version->setText(Text(COptAbout::VersionText()));
    QFont big = version->font();
    big.setBold(true);
    // A 10 point font becomes 14 point.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    version->setFont(big);
    layout->addWidget(version);
    layout->addWidget(MakeLabel(this, "The CVS client at a developer's fingertips."));
    const std::vector<options::Link> links = COptAbout::ProjectLinks();
    const int linkIds[] = {COptAbout::IDC_HOME_LINK, COptAbout::IDC_BUGS_LINK};
    // Stops at the shorter of the two lists: a link without a control id is not shown, so a third
    // link needs a third id here.
    for (std::size_t i = 0; i < links.size() && i < std::size(linkIds); ++i) {
        auto* link = new pui::CHyperLink(Text(links[i].text), Text(links[i].url), this);
        pui::SetControlId(link, linkIds[i]);
        layout->addWidget(link);
    }
    layout->addSpacing(fontMetrics().height());

    auto* buttons = new QGridLayout;
    int position = 0;
    for (const auto& [id, text] : kInfoButtons) {
        auto* button = MakePushButton(this, id, text);
        // Positions 0 to 4 give rows 0, 0, 1, 1, 2 and columns 0, 1, 0, 1, 0. The integration
        // button added after the loop then takes position 5, which is row 2, column 1.
        buttons->addWidget(button, position / 2, position % 2);
        ++position;
        connect(button, &QPushButton::clicked, this, [this, buttonId = id] {
            // The lambda holds its own copy of the id, as the loop variable is gone by the time of
            // the click. An id without a text yields null, and the click does nothing.
            if (const options::InfoDialogText* info = COptAbout::InfoDialogFor(buttonId))
                CInfoDialog(*info, this).DoModal();
        });
    }
    auto* aic = MakePushButton(this, COptAbout::IDC_AIC, "A&IC Integration...");
    buttons->addWidget(aic, position / 2, position % 2);
    // Asked once, while the page is being built; the button does not follow a later change of the
    // answer.
    aic->setEnabled(page_.CanOpenAic());
    connect(aic, &QPushButton::clicked, this, [this] { page_.OpenAicIntegration(); });
    layout->addLayout(buttons);
    layout->addStretch(1);
}

// Shows one information text with its links beneath it and an OK button at the lower right. The
// info is read only while the dialog is being built.
CInfoDialog::CInfoDialog(const options::InfoDialogText& info, QWidget* parent)
    : CDialog(info.resourceId, parent) {
    setWindowTitle(Text(info.caption));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(Text(info.text), this);
    pui::SetControlId(text, 1000);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    for (const options::Link& link : info.links)
        layout->addWidget(new pui::CHyperLink(Text(link.text), Text(link.url), this));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(pui::IDOK, QStringLiteral("OK"), true));
    layout->addLayout(bottom);
    // Wrapped text has no natural width of its own, so the dialog sets one: room for about 72
    // average characters, or 504 pixels if such a character is 7 pixels wide.
    setMinimumWidth(fontMetrics().averageCharWidth() * 72);
}

} // namespace orvix::settings::ui
