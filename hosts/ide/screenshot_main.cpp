// orvix-ide-screenshot: opens the main window on a workspace and a file, runs the given
// commands to their end as clicks would, and saves a picture of the window. Used by
// `make screenshots`; the registry and the host channel come from the environment.
//
//   orvix-ide-screenshot OUT.png WORKSPACE FILE [COMMAND...]
#include "bundled_addin.h"
#include "host_prompts.h"
#include "main_window.h"
#include "output_window.h"

#include "hosts/common/host_core.h"
#include "platform/prompts/prompts.h"
#include "platform/registry/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>

#include <cstdio>

namespace {

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace orvix;
    if (argc < 4) {
        std::fputs("usage: orvix-ide-screenshot OUT.png WORKSPACE FILE [COMMAND...]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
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
        if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "orvix-ide-screenshot: cannot write %s\n", argv[1]);
            rc = 1;
        }
        window.shutDown();
    }
    platform::SetPrompts(previous);
    return rc;
}
