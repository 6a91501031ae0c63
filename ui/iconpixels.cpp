// Build tool: writes the window icon's pixels in the form the window reads
// them at start-up, so that showing the icon costs no PNG decoding and no
// scan of the image format plug-ins.
//
//   vv_iconpixels ICON.png OUT
//
// OUT holds the width and the height (32 bits each, little-endian), then
// the pixels as premultiplied ARGB32 words in the machine's byte order,
// row by row.

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.png OUT\n", argv[0]);
        return 2;
    }
    const QImage icon = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    const quint32 size[2] = {qToLittleEndian(quint32(icon.width())), qToLittleEndian(quint32(icon.height()))};
    out.write(reinterpret_cast<const char *>(size), sizeof size);
    for (int y = 0; y < icon.height(); ++y)
        out.write(reinterpret_cast<const char *>(icon.constScanLine(y)), qsizetype(icon.width()) * 4);
    return out.flush() && out.error() == QFile::NoError ? 0 : 1;
}
