// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: writes the window icon's pixels in the form the window reads
// them at start-up, so that showing the icon costs no PNG decoding and no
// scan of the image format plug-ins.
//
//   vv_iconpixels ICON.png SIZE OUT
//
// The icon is scaled to SIZE × SIZE pixels: the window system gets every
// pixel of it each time the window's icon is set, and the desktop takes
// its large pictures from the installed icon instead. OUT holds the width and the height (32 bits each, little-endian),
// then the pixels as premultiplied ARGB32 words in the machine's byte order, row by row.

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.png SIZE OUT\n", argv[0]);
        return 2;
    }
    const int side = std::atoi(argv[2]);
    if (side < 16 || side > 1024) {
        std::fprintf(stderr, "%s: SIZE must be 16 to 1024\n", argv[0]);
        return 2;
    }
    const QImage icon = QImage(QString::fromLocal8Bit(argv[1]))
                            .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[3]));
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
