/*
 * Supplies command images drawn from the SVG bitmaps of an add-in's resource module. The first
 * request for an add-in reads the module's place from the registry and opens it; the result, good
 * or bad, is kept until reset(). Icons are then kept per bitmap id, and each icon draws a pixmap
 * the first time a size and mode is wanted.
 */
#include "command_icons.h"

#include "hosts/common/ide_model.h"
#include "platform/registry/registry.h"
#include "resources/images/satellite_module.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QStyle>
#include <QStyleOption>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

namespace orvix::ide {

using platform::Hive;
using platform::RegValueType;

namespace {

// A soft light rim around the image's shape, one pixel wide, so that dark strokes keep
// their contrast on a dark background.
QImage WithHalo(const QImage& image) {
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage halo(source.size(), QImage::Format_ARGB32);
    halo.fill(Qt::transparent);
    const int w = source.width(), h = source.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Takes the strongest alpha among the pixel and its eight neighbours and uses three
            // fifths of it: beside an opaque pixel that is 255 * 3 / 5 = 153. Neighbours outside
            // the image are skipped, so a shape that touches the border has no rim on that side.
            int alpha = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                        alpha = std::max(alpha, qAlpha(source.pixel(nx, ny)));
                }
            halo.setPixel(x, y, qRgba(235, 235, 235, alpha * 3 / 5));
        }
    // The image goes on top, so the rim shows only where the image is not opaque.
    QPainter painter(&halo);
    painter.drawImage(0, 0, source);
    painter.end();
    return halo;
}

// Draws the SVG only at the sizes and in the modes asked for, each once: a window starts
// without rendering every button at every size first. The SVG is parsed once, when the
// icon is made, and the parsed image is shared by the icon's copies.
class SvgIconEngine final : public QIconEngine {
public:
    SvgIconEngine(std::shared_ptr<QSvgRenderer> renderer, bool halo)
        : renderer_(std::move(renderer)), halo_(halo) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // Width fills the upper 32 bits, height sits above the two lowest bits, and those hold the
        // mode, which runs from 0 to 3. For 16 by 16 in Disabled mode (1) the lower part is 16 * 4
        // + 1 = 65. The state is left out because it does not affect the drawing.
        const quint64 key = (quint64(quint32(size.width())) << 32) |
                            (quint64(quint32(size.height())) << 2) | quint64(mode);
        if (auto it = cache_.find(key); it != cache_.end())
            return *it;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer_->render(&painter);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(halo_ ? WithHalo(image) : image);
        // The application's style derives the disabled, active and selected looks from the normal
        // pixmap, with the halo already in it.
        if (mode != QIcon::Normal && QApplication::style()) {
            QStyleOption option;
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        cache_.insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // The copy shares the parsed SVG but starts with an empty pixmap cache.
    QIconEngine* clone() const override { return new SvgIconEngine(renderer_, halo_); }

private:
    std::shared_ptr<QSvgRenderer> renderer_;
    bool halo_;
    QHash<quint64, QPixmap> cache_;
};

} // namespace

bool PaletteIsDark(const QPalette& palette) {
    // Lightness runs from 0 for black to 255 for white.
    return palette.color(QPalette::Window).lightness() < 110;
}

QIcon IconFromSvg(const std::string& svg, bool halo) {
    auto renderer =
        std::make_shared<QSvgRenderer>(QByteArray(svg.data(), qsizetype(svg.size())));
    if (!renderer->isValid())
        return {};
    return QIcon(new SvgIconEngine(std::move(renderer), halo));
}


// What is kept for one add-in: its module, the reason when it cannot be used, and the icons made
// so far. The shared_ptr in the map lets the header clear it without knowing this type.
struct CommandIcons::Satellite {
    resources::SatelliteModule module;
    QString problem;
    QHash<std::uint32_t, QIcon> icons;
};

CommandIcons::CommandIcons(platform::Registry& registry) : registry_(registry) {}

CommandIcons::~CommandIcons() = default;

CommandIcons::Satellite& CommandIcons::satellite(const std::string& progId) {
    const QString key = QString::fromStdString(progId).toLower();
    auto it = satellites_.find(key);
    // A failed attempt is found here too, so a missing module is not looked for again with every
    // button.
    if (it != satellites_.end())
        return **it;
    auto s = std::make_shared<Satellite>();
    const std::string addInKey = std::string(hosting::kIdeKey) + "\\AddIns\\" + progId;
    auto name = registry_.GetValue(Hive::CurrentUser, addInKey, "SatelliteDllName");
    auto path = registry_.GetValue(Hive::CurrentUser, addInKey, "SatelliteDllPath");
    if (!name || name->type != RegValueType::String || name->text.empty()) {
        s->problem = QString("The add-in %1 names no resource module (SatelliteDllName).")
                         .arg(QString::fromStdString(progId));
    } else {
        // A missing path is not reported here. Whether the module can be opened is left to Open,
        // whose message becomes the problem.
        const std::string folder =
            path && path->type == RegValueType::String ? path->text : std::string();
        std::string error;
        if (!s->module.Open(folder, name->text, error))
            s->problem = QString::fromStdString(error);
    }
    satellites_.insert(key, s);
    return *s;
}

QIcon CommandIcons::icon(const std::string& progId, std::uint32_t bitmapId) {
    // Id 0 stands for no image and returns before the module is loaded.
    if (bitmapId == 0)
        return {};
    Satellite& s = satellite(progId);
    if (!s.module.IsOpen())
        return {};
    auto it = s.icons.find(bitmapId);
    if (it != s.icons.end())
        return *it;
    // The halo is chosen by the palette at this moment and stays with the kept icon; after a
    // change of theme, reset() is needed for a new choice. A null icon is kept as well, so a bad
    // bitmap is parsed once.
    QIcon icon = IconFromSvg(s.module.Bitmap(int(bitmapId)),
                             PaletteIsDark(QGuiApplication::palette()));
    s.icons.insert(bitmapId, icon);
    return icon;
}

QString CommandIcons::problem(const std::string& progId) const {
    // Looks up without loading, so the answer is also empty for an add-in whose icons have not
    // been asked for yet.
    auto it = satellites_.find(QString::fromStdString(progId).toLower());
    return it == satellites_.end() ? QString() : (*it)->problem;
}

} // namespace orvix::ide
