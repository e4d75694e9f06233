#include "platform/ui/application.h"

#include "platform/ui/ui_thread.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>

namespace orvix::platform::ui {

namespace {
// QApplication keeps references to argc and argv for its whole life.
int gArgc = 0;
char gProgram[] = "orvix";
char gPlatformOption[] = "-platform";
char gOffscreen[] = "offscreen";
char* gArgv[] = {gProgram, gPlatformOption, gOffscreen, nullptr};
// Not a unique_ptr: a QApplication destroyed by the exit handlers meets Qt's own statics
// already gone. One that is never released stays reachable and is simply left at exit.
QApplication* gOwnApplication = nullptr;

bool EnvironmentHasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
} // namespace

void EnsureApplication() {
    if (QCoreApplication::instance()) {
        InstallUiRequestPump();
        return;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool chosen = platform && *platform;
    // Without a display and without a platform chosen by the user, Qt would abort.
    gArgc = (!chosen && !EnvironmentHasDisplay()) ? 3 : 1;
    gOwnApplication = new QApplication(gArgc, gArgv);
    InstallUiRequestPump();
}

void ReleaseApplication() {
    delete gOwnApplication;
    gOwnApplication = nullptr;
}

bool HasDisplay() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return EnvironmentHasDisplay();
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

} // namespace orvix::platform::ui
