// The button images of an add-in's commands, read from the satellite resource module that
// its registration names (SatelliteDllName in SatelliteDllPath under the IDE's AddIns key).
// The module is loaded once per add-in and kept; images are drawn from its SVG bitmaps.
#pragma once

#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QString>

#include <memory>
#include <string>

namespace orvix::platform {
class Registry;
}
namespace orvix::resources {
class SatelliteModule;
}

namespace orvix::ide {

// An icon drawn from SVG text at the usual toolbar and menu sizes; a null icon when the
// text is not a drawable SVG image. With halo, each image gets a light rim, so that dark
// strokes stay visible on a dark palette.
[[nodiscard]] QIcon IconFromSvg(const std::string& svg, bool halo = false);
// Whether the palette's window colour is dark (a dark theme).
[[nodiscard]] bool PaletteIsDark(const QPalette& palette);

class CommandIcons {
public:
    explicit CommandIcons(platform::Registry& registry);
    ~CommandIcons();
    CommandIcons(const CommandIcons&) = delete;
    CommandIcons& operator=(const CommandIcons&) = delete;

    // The image of bitmap id of the add-in progId; null when there is none.
    QIcon icon(const std::string& progId, std::uint32_t bitmapId);
    // Why the add-in's resource module could not be used; empty when it could.
    QString problem(const std::string& progId) const;
    // Forgets what was read (after an add-in was registered or loaded again).
    void reset() { satellites_.clear(); }

private:
    struct Satellite;
    Satellite& satellite(const std::string& progId);

    platform::Registry& registry_;
    QHash<QString, std::shared_ptr<Satellite>> satellites_; // by lower-case ProgID
};

} // namespace orvix::ide
