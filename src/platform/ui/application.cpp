#include "platform/ui/application.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace orvix::platform::ui {

namespace {
// QApplication keeps references to argc and argv for its whole life.
int gArgc = 0;
char gProgram[] = "orvix";
char gPlatformOption[] = "-platform";
char gOffscreen[] = "offscreen";
char* gArgv[] = {gProgram, gPlatformOption, gOffscreen, nullptr};
std::unique_ptr<QApplication> gOwnApplication;

bool EnvironmentHasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
} // namespace

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool chosen = platform && *platform;
    // Without a display and without a platform chosen by the user, Qt would abort.
    gArgc = (!chosen && !EnvironmentHasDisplay()) ? 3 : 1;
    gOwnApplication = std::make_unique<QApplication>(gArgc, gArgv);
}

void ReleaseApplication() {
    gOwnApplication.reset();
}

bool HasDisplay() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return EnvironmentHasDisplay();
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

} // namespace orvix::platform::ui
