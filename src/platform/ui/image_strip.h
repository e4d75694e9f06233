// Image lists from a bitmap strip: images of one size side by side, drawn as SVG (or a
// PNG), with one colour that stands for transparent.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <vector>

namespace orvix::platform::ui {

// Images rather than pixmaps: a list may outlive the application (a process-wide cache).
using ImageList = std::vector<QImage>;

// Cuts the strip into count images of width x height; pixels of exactly the transparent
// colour become transparent. Empty when the data is no image or too small for count.
[[nodiscard]] ImageList LoadImageStrip(const QByteArray& data, int count, int width, int height,
                                       QColor transparent);

// One image rendered from SVG or PNG data at its own size (or at size when given).
[[nodiscard]] QImage RenderImage(const QByteArray& data, QSize size = {});

} // namespace orvix::platform::ui
