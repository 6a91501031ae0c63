// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowicon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace vv {

QIcon WindowIcon()
{
    // Width and height (32 bits, little-endian), then premultiplied ARGB32
    // pixels row by row, as the build's vv_iconpixels wrote them. Stored
    // uncompressed, they are used in place: the program's own image holds
    // them for as long as it runs, and nothing is decoded or copied.
    const QResource resource(QStringLiteral(":/vorevudoder/vorevudoder.pixels"));
    quint32 size[2] = {0, 0};
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() < qint64(sizeof size))
        return {};
    std::memcpy(size, resource.data(), sizeof size);
    const quint32 width = qFromLittleEndian(size[0]);
    const quint32 height = qFromLittleEndian(size[1]);
    if (width == 0 || height == 0 || width > 1024 || height > 1024
        || quint64(resource.size()) != sizeof size + quint64(width) * height * 4)
        return {};
    const QImage image(resource.data() + sizeof size, int(width), int(height), qsizetype(width) * 4,
                       QImage::Format_ARGB32_Premultiplied);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace vv
