// orvix-ide-screenshot: opens the main window on a workspace and a file, runs the given
// commands to their end as clicks would, and saves a picture of the window. Used by
// `make screenshots`; the registry and the host channel come from the environment.
// --dark paints the window with a dark palette, to check that icons and colours keep
// their contrast there. --node-menu TITLE opens the Solution Explorer's menu of the project
// of that title (the solution for "*") and takes the picture from the screen, so that the
// menu shows.
//
//   orvix-ide-screenshot [--dark] [--node-menu TITLE] OUT.png WORKSPACE FILE [COMMAND...]
#include "bundled_addin.h"
#include "host_prompts.h"
#include "main_window.h"
#include "output_window.h"
#include "solution_explorer.h"

#include "hosts/common/host_core.h"
#include "platform/prompts/prompts.h"
#include "platform/registry/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>

namespace {

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void UseDarkPalette() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    const QColor window(0x2d, 0x2d, 0x30), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(dark);
}

} // namespace

int main(int argc, char** argv) {
    using namespace orvix;
    const bool dark = argc > 1 && std::string(argv[1]) == "--dark";
    if (dark) {
        // The rest of the arguments as without the option.
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    QString nodeMenu;
    if (argc > 2 && std::string(argv[1]) == "--node-menu") {
        nodeMenu = QString::fromLocal8Bit(argv[2]);
        for (int i = 1; i + 2 < argc; ++i)
            argv[i] = argv[i + 2];
        argc -= 2;
    }
    if (argc < 4) {
        std::fputs("usage: orvix-ide-screenshot [--dark] [--node-menu TITLE] OUT.png WORKSPACE "
                   "FILE [COMMAND...]\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    if (dark)
        UseDarkPalette();
    QApplication::setApplicationName("orvix-ide");
    QApplication::setApplicationVersion(ORVIX_VERSION);

    ide::HostPrompts prompts;
    platform::IPrompts* previous = platform::SetPrompts(&prompts);
    platform::Registry& registry = platform::Registry::Default();
    bool registered = false;
    std::string error;
    if (!ide::EnsureBundledAddInRegistered(registry, registered, error)) {
        std::fprintf(stderr, "orvix-ide-screenshot: %s\n", error.c_str());
        return 1;
    }
    int rc = 0;
    {
        hosting::HostCore core(registry, &prompts);
        ide::MainWindow window(core, &prompts);
        window.resize(1280, 800);
        window.show();
        window.startUp(QString::fromLocal8Bit(argv[2]), {QString::fromLocal8Bit(argv[3])});
        Pump(300);
        for (int i = 4; i < argc; ++i) {
            if (window.runCommand(QString::fromLocal8Bit(argv[i])) !=
                hosting::HostCore::ExecResult::Done) {
                std::fprintf(stderr, "orvix-ide-screenshot: %s did not run\n", argv[i]);
                rc = 1;
            }
            QElapsedTimer clock;
            clock.start();
            int code = 0;
            while (!core.WaitForAddIn(ide::kOrvixProgId, 0, code) && clock.elapsed() < 120000)
                Pump(20);
        }
        while (!window.output()->idle())
            Pump(20);
        Pump(500);
        std::unique_ptr<QMenu> menu;
        if (!nodeMenu.isEmpty()) {
            ide::SolutionExplorer* tree = window.explorer();
            QTreeWidgetItem* node = tree->topLevelItem(0);
            for (int i = 0; node && nodeMenu != "*" && i < tree->topLevelItem(0)->childCount(); ++i)
                if (tree->topLevelItem(0)->child(i)->text(0) == nodeMenu)
                    node = tree->topLevelItem(0)->child(i);
            if (node) {
                tree->setCurrentItem(node);
                menu = window.nodeContextMenu(ide::SolutionExplorer::filesBelow(*node));
                menu->popup(tree->viewport()->mapToGlobal(tree->visualItemRect(node).center()));
                Pump(500);
            }
        }
        const QRect frame = window.frameGeometry();
        const QPixmap picture = menu ? window.screen()->grabWindow(0, frame.x(), frame.y(),
                                                                   frame.width(), frame.height())
                                     : window.grab();
        if (menu)
            menu->close();
        if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "orvix-ide-screenshot: cannot write %s\n", argv[1]);
            rc = 1;
        }
        window.shutDown();
    }
    platform::SetPrompts(previous);
    return rc;
}
