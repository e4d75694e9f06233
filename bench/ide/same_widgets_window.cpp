// The second anchor of the start-up benchmark: a plain Qt Widgets window with the widgets
// orvix-ide shows on a solution, built directly: a menu bar, two tool bars with 22 images
// between them, a tree dock of a solution of PROJECTS projects of FILES files in two
// filters, an output dock, an editor and a status bar. It has no add-in, no workspace
// reading and no CVS states; what orvix-ide takes beyond it is what those cost. Measured with
// the same settle probe as orvix-ide.
//
// Usage: orvix_same_widgets_window PROJECTS FILES
#include "settle_probe.h"

#include <QApplication>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdlib>

namespace {

// A 16x16 image of its own for each button, as a program with its own images draws them.
QIcon ButtonImage(int index) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((index * 37) % 360, 160, 200));
    painter.setPen(QColor(60, 60, 60));
    if (index % 2 == 0)
        painter.drawEllipse(2, 2, 12, 12);
    else
        painter.drawRoundedRect(2, 2, 12, 12, 3, 3);
    painter.end();
    return QIcon(pixmap);
}

QIcon TreeImage(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawRect(2, 3, 11, 10);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvix::ide::InstallSettleProbeFromEnvironment();
    const int projects = argc > 1 ? std::atoi(argv[1]) : 50;
    const int files = argc > 2 ? std::atoi(argv[2]) : 40;

    QMainWindow window;
    window.setWindowTitle("Same widgets");
    window.resize(1100, 720);

    for (const char* name : {"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(name));
        for (int i = 0; i < 6; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i + 1));
    }

    QToolBar* standard = window.addToolBar(QStringLiteral("Standard"));
    QToolBar* second = window.addToolBar(QStringLiteral("Commands"));
    for (int i = 0; i < 22; ++i)
        (i < 6 ? standard : second)->addAction(ButtonImage(i), QStringLiteral("Button %1").arg(i));

    auto* editor = new QPlainTextEdit;
    editor->setPlainText(QStringLiteral("int main(void)\n{\n    return 0;\n}\n"));
    window.setCentralWidget(editor);

    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    const QIcon folderImage = TreeImage(QColor(230, 190, 80));
    const QIcon fileImage = TreeImage(QColor(240, 240, 240));
    auto* solution = new QTreeWidgetItem({QStringLiteral("Solution 'Bench' (%1 projects)").arg(projects)});
    solution->setIcon(0, folderImage);
    QList<QTreeWidgetItem*> projectItems;
    for (int p = 0; p < projects; ++p) {
        auto* project = new QTreeWidgetItem(solution, {QStringLiteral("project%1").arg(p)});
        project->setIcon(0, folderImage);
        auto* sources = new QTreeWidgetItem(project, {QStringLiteral("Source Files")});
        auto* headers = new QTreeWidgetItem(project, {QStringLiteral("Header Files")});
        sources->setIcon(0, folderImage);
        headers->setIcon(0, folderImage);
        for (int f = 0; f < files; ++f) {
            const bool header = f % 4 == 3;
            auto* file = new QTreeWidgetItem(header ? headers : sources,
                                             {QStringLiteral("unit%1%2").arg(f).arg(
                                                 header ? QStringLiteral(".h") : QStringLiteral(".c"))});
            file->setIcon(0, fileImage);
        }
    }
    tree->addTopLevelItem(solution);
    solution->setExpanded(true);
    auto* explorer = new QDockWidget(QStringLiteral("Solution Explorer"));
    explorer->setWidget(tree);
    window.addDockWidget(Qt::LeftDockWidgetArea, explorer);

    auto* output = new QPlainTextEdit;
    output->setReadOnly(true);
    output->appendPlainText(QStringLiteral("Ready."));
    auto* outputDock = new QDockWidget(QStringLiteral("Output"));
    outputDock->setWidget(output);
    window.addDockWidget(Qt::BottomDockWidgetArea, outputDock);

    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.show();
    return app.exec();
}
