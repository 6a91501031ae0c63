// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/networkport.h"

#include <QCoreApplication>
#include <QUrl>

namespace vv {

bool IsNetworkPortName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive)
           || trimmed.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive);
}

std::optional<NetworkPortAddress> ParseNetworkPort(const QString &name)
{
    if (!IsNetworkPortName(name))
        return std::nullopt;
    const QUrl url(name.trimmed(), QUrl::StrictMode);
    // QUrl::port() is -1 when no port is written, so this refuses a missing port as well as port
    // 0.
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment() || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return std::nullopt;
    NetworkPortAddress address;
    address.kind = url.scheme().compare(QLatin1String("rfc2217"), Qt::CaseInsensitive) == 0
                       ? NetworkPortAddress::Kind::Rfc2217
                       : NetworkPortAddress::Kind::RawSocket;
    address.host = url.host();
    address.port = quint16(url.port());
    return address;
}

QString MalformedNetworkPortText(const QString &name)
{
    return QCoreApplication::translate("vv::NetworkBackend",
                                       "%1 is not a network port: write socket://HOST:PORT or rfc2217://HOST:PORT, "
                                       "with PORT from 1 to 65535 and nothing after it.")
        .arg(name.trimmed());
}

} // namespace vv
