/*
 * Renders SVG or bitmap data into 32-bit images with alpha and cuts a strip of them into cells of
 * equal size. LoadImageStrip relies on RenderImage for the pixel format, since it edits the pixels
 * as QRgb values.
 */
#include "platform/ui/image_strip.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace orvix::platform::ui {

QImage RenderImage(const QByteArray& data, QSize size) {
    QSvgRenderer svg(data);
    // SVG is tried first and drawn straight at the target size; other data is decoded and scaled
    // afterwards.
    if (svg.isValid()) {
        const QSize target = size.isValid() ? size : svg.defaultSize();
        QImage image(target, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        return image;
    }
    QImage image = QImage::fromData(data).convertToFormat(QImage::Format_ARGB32);
    if (!image.isNull() && size.isValid() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

ImageList LoadImageStrip(const QByteArray& data, int count, int width, int height,
                         QColor transparent) {
    QImage strip = RenderImage(data);
    // A larger strip is accepted and its surplus ignored: 4 images of 16 pixels need a width of at
    // least 64.
    if (strip.isNull() || strip.width() < count * width || strip.height() < height)
        return {};
    const QRgb key = transparent.rgb();
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        // QColor::rgb() gives an opaque value, so only fully opaque pixels of that colour are
        // cleared; partly transparent ones stay as drawn.
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] | 0xff000000u) == key && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    ImageList images;
    for (int i = 0; i < count; ++i)
        images.push_back(strip.copy(i * width, 0, width, height));
    return images;
}

} // namespace orvix::platform::ui
