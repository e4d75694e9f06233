#include "platform/ui/application.h"

#include "platform/ui/ui_thread.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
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

QtMessageHandler gQtHandler = nullptr;

// A command-line host's standard error is the user's: Qt's notes about its platform
// plugin ("This plugin does not support propagateSizeHints()") and its runtime folder are
// noise there. Critical and fatal messages still go out.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (gQtHandler)
        gQtHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool UserAskedForQtMessages() {
    for (const char* name : {"QT_LOGGING_RULES", "QT_MESSAGE_PATTERN", "QT_DEBUG_PLUGINS"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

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
    // Only for the application made here: a host with its own keeps its own handler.
    if (!UserAskedForQtMessages())
        gQtHandler = qInstallMessageHandler(QuietMessages);
    gOwnApplication = new QApplication(gArgc, gArgv);
    InstallUiRequestPump();
}

void ReleaseApplication() {
    delete gOwnApplication;
    gOwnApplication = nullptr;
    if (gQtHandler) {
        qInstallMessageHandler(gQtHandler);
        gQtHandler = nullptr;
    }
}

bool HasDisplay() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return EnvironmentHasDisplay();
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

} // namespace orvix::platform::ui
