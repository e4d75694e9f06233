// The anchor of the start-up benchmark: the least a Qt Widgets program does to show a main
// window, measured with the same settle probe as orvix-ide.
#include "settle_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvix::ide::InstallSettleProbeFromEnvironment();
    QMainWindow window;
    window.setWindowTitle("Minimal window");
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
