/*
 * Reads and writes the registry at each call and keeps no copy of its own. A value that is missing
 * or of the wrong type counts as not set, and the reader then gives its default. The recent
 * workspaces and the add-in switches have subkeys of their own; the recent list is always
 * rewritten whole, through storeRecent().
 */
#include "window_settings.h"

#include "platform/registry/registry.h"

namespace orvix::ide {

using platform::Hive;
using platform::RegValueType;

namespace {

std::string RecentKey() {
    return std::string(kIdeSettingsKey) + "\\Recent";
}
std::string AddInsKey() {
    return std::string(kIdeSettingsKey) + "\\AddIns";
}

QByteArray Blob(platform::Registry& registry, const char* name) {
    auto v = registry.GetValue(Hive::CurrentUser, kIdeSettingsKey, name);
    if (!v || v->type != RegValueType::String)
        return {};
    // Layout data is binary and the registry value is text, so saveLayout() stores it as Base64
    // and this turns it back.
    return QByteArray::fromBase64(QByteArray::fromStdString(v->text));
}

} // namespace

QByteArray WindowSettings::geometry() const {
    return Blob(registry_, "Geometry");
}

QByteArray WindowSettings::windowState() const {
    return Blob(registry_, "WindowState");
}

void WindowSettings::saveLayout(const QByteArray& geometry, const QByteArray& state) {
    platform::Registry::Batch batch(registry_);
    registry_.SetString(Hive::CurrentUser, kIdeSettingsKey, "Geometry",
                        geometry.toBase64().toStdString());
    registry_.SetString(Hive::CurrentUser, kIdeSettingsKey, "WindowState",
                        state.toBase64().toStdString());
}

QStringList WindowSettings::recentWorkspaces() const {
    QStringList out;
    for (int i = 1; i <= kMaxRecentWorkspaces; ++i) {
        auto v =
            registry_.GetValue(Hive::CurrentUser, RecentKey(), "Workspace" + std::to_string(i));
        // Gaps and repeats are passed over: "/a", nothing, "/a", "/b" reads as "/a", "/b".
        if (!v || v->type != RegValueType::String || v->text.empty())
            continue;
        const QString path = QString::fromStdString(v->text);
        if (!out.contains(path))
            out << path;
    }
    return out;
}

void WindowSettings::storeRecent(const QStringList& list) {
    platform::Registry::Batch batch(registry_);
    // Without this, a shorter list would leave old entries behind its end.
    registry_.DeleteKeyTree(Hive::CurrentUser, RecentKey());
    registry_.CreateKey(Hive::CurrentUser, RecentKey());
    for (int i = 0; i < list.size() && i < kMaxRecentWorkspaces; ++i)
        registry_.SetString(Hive::CurrentUser, RecentKey(), "Workspace" + std::to_string(i + 1),
                            list[i].toStdString());
}

void WindowSettings::addRecentWorkspace(const QString& path) {
    QStringList list = recentWorkspaces();
    if (!list.isEmpty() && list.front() == path)
        return; // already the first: nothing to write (the usual start)
    // Adding C to A, B, C gives C, A, B. A new path on a full list of eight makes nine, and
    // storeRecent() leaves out the last.
    list.removeAll(path);
    list.prepend(path);
    storeRecent(list);
}

void WindowSettings::removeRecentWorkspace(const QString& path) {
    QStringList list = recentWorkspaces();
    if (list.removeAll(path))
        storeRecent(list);
}

bool WindowSettings::loadAtStartup(const std::string& progId) const {
    auto v = registry_.GetValue(Hive::CurrentUser, AddInsKey(), progId);
    // Only a stored number 0 turns an add-in off.
    return !v || v->type != RegValueType::Dword || v->dword != 0;
}

void WindowSettings::setLoadAtStartup(const std::string& progId, bool load) {
    registry_.SetDword(Hive::CurrentUser, AddInsKey(), progId, load ? 1 : 0);
}

bool WindowSettings::toolBarText() const {
    auto v = registry_.GetValue(Hive::CurrentUser, kIdeSettingsKey, "ToolBarText");
    // The opposite default: off unless a number other than 0 is stored.
    return v && v->type == RegValueType::Dword && v->dword != 0;
}

void WindowSettings::setToolBarText(bool on) {
    registry_.SetDword(Hive::CurrentUser, kIdeSettingsKey, "ToolBarText", on ? 1 : 0);
}

} // namespace orvix::ide
