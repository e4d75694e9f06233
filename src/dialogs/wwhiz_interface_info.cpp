/*
 * Registers a factory for this dialog while static objects are set up, so the view can be made
 * from the dialog id alone. The constructor lays out fixed texts and links from top to bottom,
 * followed by the load report if there is one. Nothing is written back, and the model is read only
 * during construction.
 */
#include "dialogs/wwhiz_interface_info.h"

#include "platform/ui/controls.h"
#include "platform/ui/dialog_views.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
QFrame* EtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* Text(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Labels made here share one id, so they cannot be told apart by it.
    SetControlId(label, IDC_STATIC);
    return label;
}

// The cast is not checked at run time: a model that comes with this dialog id must be a
// WWhizInfoModel.
std::unique_ptr<CDialog> MakeView(platform::DialogModel& model, QWidget* parent) {
    return std::make_unique<CWWhizInterfaceInfo>(static_cast<WWhizInfoModel&>(model), parent);
}
const DialogViewRegistration kView{CWWhizInterfaceInfo::IDD, &MakeView};

CHyperLink* Link(const WWhizInfoModel::Link& link, QWidget* parent) {
    auto* label = new CHyperLink(QString::fromUtf8(link.text), QString::fromUtf8(link.url), parent);
    SetControlId(label, link.controlId);
    return label;
}
} // namespace

CWWhizInterfaceInfo::CWWhizInterfaceInfo(const WWhizInfoModel& model, QWidget* parent)
    : CDialog(IDD, parent) {
    setWindowTitle(QString::fromUtf8(kWWhizInfoCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(QString::fromUtf8(kWWhizInfoNotFound), this));
    layout->addWidget(Link(WWhizInfoModel::kHomeLink, this));
    layout->addWidget(Link(WWhizInfoModel::kDownloadLink, this));

    layout->addSpacing(6);
    layout->addWidget(EtchedLine(this));
    auto* heading = Text(QString::fromUtf8(kWWhizInfoHeading), this);
    // A copy is changed and set again, since the label hands out its font as read-only.
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(Text(QString::fromUtf8(kWWhizInfoExplanation), this));
    layout->addWidget(Text(QString::fromUtf8(kWWhizInfoFree), this));
    // An empty report adds no label, so no gap is left above the button.
    if (!model.LoadReport().empty()) {
        auto* report = Text(QString::fromStdString(model.LoadReport()).trimmed(), this);
        // Lets the user select and copy the report text.
        report->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(report);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(IDOK, QStringLiteral("Close"), true));
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    // Ties the dialog to its layout's size hint, so the user cannot resize it; the minimum width
    // above gives the wrapped texts room for about 60 characters.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace orvix::dialogs
