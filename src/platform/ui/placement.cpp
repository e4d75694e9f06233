/*
 * Stores a window's place, size and state as six comma-separated numbers under the current user's
 * settings key, and applies them again later. SaveWindowPlacement and RestoreWindowPlacement build
 * the same subkey from UiSettingsKey() and name, so both need the same name and key source to find
 * each other's value. Restoring returns false and leaves the window alone if the value is missing,
 * not a string or malformed.
 */
#include "platform/ui/placement.h"

#include "platform/registry/registry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <cstdio>

namespace orvix::platform::ui {

namespace {
// Atomic, so the source can be replaced while another thread reads it; null selects the built-in
// key.
std::atomic<SettingsKeySource> gKeySource{nullptr};

constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
} // namespace

void SetUiSettingsKeySource(SettingsKeySource source) {
    gKeySource.store(source);
}

std::string UiSettingsKey() {
    const SettingsKeySource source = gKeySource.load();
    return source ? source() : std::string("Software\\CVSDravn\\ORVIXVC8");
}

std::string FormatWindowPlacement(const WindowPlacement& p) {
    // Large enough for any values: six ints of up to 11 characters, five commas and the terminator
    // take 72 bytes.
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d", p.left, p.top, p.right, p.bottom,
                  p.showCommand, p.flags);
    return text;
}

bool ParseWindowPlacement(const std::string& text, WindowPlacement& placement) {
    WindowPlacement p;
    int consumed = 0;
    // %n records how many characters were read and does not add to the count of 6. Comparing it
    // with the length refuses trailing text, as in "0,0,300,200,1,0x".
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d%n", &p.left, &p.top, &p.right, &p.bottom,
                    &p.showCommand, &p.flags, &consumed) != 6 ||
        static_cast<std::size_t>(consumed) != text.size())
        return false;
    if (p.right <= p.left || p.bottom <= p.top)
        return false;
    // Written only after all checks, so a refused text leaves the caller's placement unchanged.
    placement = p;
    return true;
}

void SaveWindowPlacement(const QWidget& window, const std::string& name) {
    // For a maximized or minimized window the normal geometry is saved, so it still has a sensible
    // size to return to.
    const QRect r =
        window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    WindowPlacement p;
    p.left = r.left();
    p.top = r.top();
    // QRect::right() is left + width - 1, so the edge is computed from the width. Left 100 and
    // width 300 give 400, and restoring gets 400 - 100 = 300 back.
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    p.showCommand = window.isMaximized()   ? kShowMaximized
                    : window.isMinimized() ? kShowMinimized
                                           : kShowNormal;
    Registry::Default().SetString(Hive::CurrentUser, UiSettingsKey() + "\\" + name + "DlgSize",
                                  "WindowPlacement", FormatWindowPlacement(p));
}

bool RestoreWindowPlacement(QWidget& window, const std::string& name) {
    const auto value = Registry::Default().GetValue(
        Hive::CurrentUser, UiSettingsKey() + "\\" + name + "DlgSize", "WindowPlacement");
    WindowPlacement p;
    if (!value || value->type != RegValueType::String || !ParseWindowPlacement(value->text, p))
        return false;
    // The minimum size may have grown since the placement was saved, so the stored size is raised
    // to it.
    const QSize size = QSize(p.right - p.left, p.bottom - p.top).expandedTo(window.minimumSize());
    const QRect wanted(QPoint(p.left, p.top), size);
    bool visible = false;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(wanted))
            visible = true;
    // If the saved rectangle touches no present screen, for instance after a monitor was
    // unplugged, only the size is restored.
    if (visible)
        window.setGeometry(wanted);
    else
        window.resize(size);
    // A dialog brought back minimized would look as if it never opened.
    if (p.showCommand == kShowMaximized)
        window.setWindowState(Qt::WindowMaximized);
    return true;
}

} // namespace orvix::platform::ui
