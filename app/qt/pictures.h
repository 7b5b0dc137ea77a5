#pragma once

// The window's pictures, rendered while building (resources/
// render-pictures.cpp) into compressed pixel arrays: at start nothing is
// read from a file, rendered or decoded but the one picture shown, and no
// image format plugin is loaded.

#include <QIcon>
#include <QPixmap>

#include <cstddef>
#include <span>
#include <string_view>

// One picture at one pixel density: premultiplied ARGB, row by row, one
// 32-bit word a pixel, compressed with qCompress.
struct RenderedPicture
{
    std::string_view name;
    int percent; // of the size at 96 dots per inch
    int width;
    int height;
    const unsigned char *pixels;
    std::size_t size; // of pixels, in bytes
};

// Every picture the build rendered; the design's pictures at the usual
// densities, and the window icon ("icon", 32 × 32).
extern const std::span<const RenderedPicture> RenderedPictures;

// The window icon.
[[nodiscard]] QIcon WindowIcon();

// The design's picture of that name for the screen's pixel density, as
// large as its SVG says in logical pixels: a picture blown up at 200 % is
// blurred. A density the build has no picture for gets the next larger one
// scaled down (or the largest, scaled up).
[[nodiscard]] QPixmap Picture(std::string_view name, qreal devicePixelRatio);
