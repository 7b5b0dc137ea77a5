// Renders the window's pictures at build time into a C++ source of
// compressed pixel arrays, so that the program shows them without an SVG
// renderer, an image decoder or Qt's image format plugins:
//
//   render-pictures OUT.cpp NAME:FILE:PERCENT...
//   render-pictures OUT.png NAME:FILE:PERCENT      (one picture as a PNG file)
//
// An SVG FILE is rendered PERCENT/100 times as large as it says, on a
// transparent ground; a PNG FILE is taken as it is (PERCENT 100). The
// pixels are premultiplied ARGB, one 32-bit word each, as QImage keeps them,
// compressed with qCompress.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage Render(const QString &file, int percent)
{
    if (!file.endsWith(QStringLiteral(".svg")))
        return QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    QImage image((QSizeF(svg.defaultSize()) * percent / 100.0).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-pictures OUT.cpp NAME:FILE:PERCENT...\n");
        return 2;
    }
    QByteArray arrays;
    QByteArray table;
    for (int i = 2; i < argc; ++i) {
        const QStringList entry = QString::fromLocal8Bit(argv[i]).split(QLatin1Char(':'));
        const int percent = entry.value(2).toInt();
        const QImage image = entry.size() == 3 && percent > 0 ? Render(entry[1], percent) : QImage();
        if (image.isNull()) {
            std::fprintf(stderr, "render-pictures: cannot render %s\n", argv[i]);
            return 1;
        }
        if (QByteArray(argv[1]).endsWith(".png"))
            return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
        const QByteArray symbol = "pixels" + QByteArray::number(i - 2);
        const QByteArray pixels = qCompress(image.constBits(), image.sizeInBytes(), 9);
        arrays += "constexpr unsigned char " + symbol + "[] = {";
        for (qsizetype at = 0; at < pixels.size(); ++at)
            arrays += (at % 16 == 0 ? "\n    " : " ") + QByteArray::number(quint8(pixels[at])) + ",";
        arrays += "\n};\n";
        table += "    {\"" + entry[0].toUtf8() + "\", " + QByteArray::number(percent) + ", " +
                 QByteArray::number(image.width()) + ", " + QByteArray::number(image.height()) + ", " + symbol +
                 ", sizeof " + symbol + "},\n";
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write("// Made by render-pictures while building: do not edit.\n\n#include \"pictures.h\"\n\n"
                  "namespace {\n\n" +
                  arrays + "\nconstexpr RenderedPicture pictures[]{\n" + table +
                  "};\n\n} // namespace\n\nconst std::span<const RenderedPicture> RenderedPictures(pictures);\n") < 0) {
        std::fprintf(stderr, "render-pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
