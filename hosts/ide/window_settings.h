// The GUI host's own settings, in the registry under HKEY_CURRENT_USER\Software\Orvix\IDE:
// the window's geometry and dock layout, the recently opened workspaces and which add-ins
// are connected at start-up.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace orvix::platform {
class Registry;
}

namespace orvix::ide {

inline constexpr const char* kIdeSettingsKey = "Software\\Orvix\\IDE";
inline constexpr int kMaxRecentWorkspaces = 8;

class WindowSettings {
public:
    explicit WindowSettings(platform::Registry& registry) : registry_(registry) {}

    QByteArray geometry() const;
    QByteArray windowState() const;
    // Both in one write.
    void saveLayout(const QByteArray& geometry, const QByteArray& state);

    // Most recent first, at most kMaxRecentWorkspaces, each once.
    QStringList recentWorkspaces() const;
    void addRecentWorkspace(const QString& path);
    void removeRecentWorkspace(const QString& path);

    // Add-ins are connected at start-up unless the user turned that off.
    bool loadAtStartup(const std::string& progId) const;
    void setLoadAtStartup(const std::string& progId, bool load);

    // View > Text Beside Icons on the tool bars.
    bool toolBarText() const;
    void setToolBarText(bool on);

private:
    void storeRecent(const QStringList& list);

    platform::Registry& registry_;
};

} // namespace orvix::ide
