#include "pictures.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <utility>

namespace {

QImage ImageOf(const RenderedPicture &picture)
{
    const QByteArray pixels = qUncompress(picture.pixels, static_cast<qsizetype>(picture.size));
    // A copy: the image outlives the uncompressed bytes.
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), picture.width, picture.height,
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

// Of the pictures of that name, the smallest at least percent large, else
// the largest. The build renders every picture the program asks for.
const RenderedPicture &Nearest(std::string_view name, qreal percent)
{
    const auto rank = [name, percent](const RenderedPicture &picture) {
        if (picture.name != name)
            return std::pair(2, 0);
        return picture.percent >= percent - 0.5 ? std::pair(0, picture.percent) : std::pair(1, -picture.percent);
    };
    return *std::ranges::min_element(RenderedPictures, {}, rank);
}

} // namespace

QIcon WindowIcon()
{
    return QIcon(QPixmap::fromImage(ImageOf(Nearest("icon", 100))));
}

QPixmap Picture(std::string_view name, qreal devicePixelRatio)
{
    const RenderedPicture &picture = Nearest(name, 100 * devicePixelRatio);
    QImage image = ImageOf(picture);
    const QSize size = (QSizeF(picture.width, picture.height) * 100 / picture.percent * devicePixelRatio).toSize();
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(image);
}
