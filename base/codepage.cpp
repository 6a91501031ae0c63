#include "base/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vv {

QString FromCp1250(std::string_view bytes)
{
    QStringDecoder decoder("windows-1250");
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string ToCp1250(const QString &text)
{
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace vv
