#include "dialogs/wwhiz_interface_info.h"

#include "platform/ui/controls.h"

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
    SetControlId(label, IDC_STATIC);
    return label;
}
} // namespace

CWWhizInterfaceInfo::CWWhizInterfaceInfo(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("WWhizInterface Information"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Text(QStringLiteral("WWhizInterface not found.\nPlease make sure it is installed.\n"
                            "To get WWhizInterface please follow one of the links below:"),
             this));
    auto* home = new CHyperLink(QStringLiteral("Workspace Whiz home page"),
                                QStringLiteral("https://workspacewhiz.com/"), this);
    SetControlId(home, IDC_LINK_HOME);
    auto* download = new CHyperLink(QStringLiteral("Workspace Whiz download page"),
                                    QStringLiteral("https://workspacewhiz.com/download"), this);
    SetControlId(download, IDC_LINK_DOWNLOAD);
    layout->addWidget(home);
    layout->addWidget(download);

    layout->addSpacing(6);
    layout->addWidget(EtchedLine(this));
    auto* heading = Text(QStringLiteral("What is WWhizInterface and why do you need it?"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(Text(
        QStringLiteral("Orvix uses WWhizInterface to learn which projects and files make up the "
                       "current workspace, and which file is open in the editor: the Wizard shows "
                       "the files of the workspace through it.\nWWhizInterface is a part of the "
                       "Workspace Whiz! add-in."),
        this));
    layout->addWidget(Text(
        QStringLiteral(
            "WWhizInterface is free.\nWorkspace Whiz! is a shareware. It includes WWhizInterface."),
        this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(IDOK, QStringLiteral("Close"), true));
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace orvix::dialogs
