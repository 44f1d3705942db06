/*
 * Describes the registration servers a device may ask and the built-in list of them. It also
 * converts an IPv4 address between a 32-bit number and its dotted text, always with the first
 * octet in the top byte.
 */
#include "site/reg_server.h"

#include <QStringList>

namespace vrs {

namespace {

constexpr quint32 Ipv4(quint8 a, quint8 b, quint8 c, quint8 d)
{
    // Example: Ipv4(1, 2, 3, 4) is 0x01020304.
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | d;
}

} // namespace

TRegServer::TRegServer(quint32 address, quint16 port, const QString &url)
    : Address(address), Port(port), Url(url.left(kMaxUrlLength))
{
}

TRegServerList BuiltInRegServers()
{
    const QString script = QStringLiteral("/cgi-bin/svc.cgi");
    return {
        TRegServer(Ipv4(192, 0, 2, 1), 80, QStringLiteral("reg1.example.com") + script),
        TRegServer(Ipv4(192, 0, 2, 2), 80, QStringLiteral("reg2.example.com") + script),
    };
}

QString FormatIPv4(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24 & 0xFF)
        .arg(address >> 16 & 0xFF)
        .arg(address >> 8 & 0xFF)
        .arg(address & 0xFF);
}

std::optional<quint32> ParseIPv4(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint octet = part.toUInt(&ok);
        // An empty part, a non-number, a value above 255 or more than three characters (such as
        // "0001") rejects the whole text.
        if (!ok || octet > 255 || part.size() > 3)
            return std::nullopt;
        address = address << 8 | octet;
    }
    return address;
}

} // namespace vrs
