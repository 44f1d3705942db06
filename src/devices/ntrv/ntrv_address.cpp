/*
 * Converts MAC and IPv4 addresses between byte arrays and text, and makes random MAC addresses.
 * Both parsers share one template that splits the text on a separator, requires an exact group
 * count and reads each trimmed group in the given base. Only the lowest 8 bits of each group are
 * kept.
 */
#include "ntrv_address.h"

#include <QRandomGenerator>
#include <QStringList>

namespace vrs {

namespace {

template <size_t N>
TAddressParse ParseGroups(const QString &text, QChar separator, int base,
                         std::array<quint8, N> *out, QString *badGroup)
{
    const QStringList groups = text.split(separator);
    if (groups.size() != int(N))
        return TAddressParse::WrongGroupCount;
    std::array<quint8, N> bytes{};
    for (size_t i = 0; i < N; ++i) {
        bool ok = false;
        const qint64 value = groups[int(i)].trimmed().toLongLong(&ok, base);
        if (!ok) {
            if (badGroup)
                *badGroup = groups[int(i)];
            return TAddressParse::BadNumber;
        }
        // Out-of-range groups wrap rather than fail: 300 gives 300 & 0xFF = 44, and -1 gives 255.
        bytes[i] = quint8(value & 0xFF);
    }
    *out = bytes;
    return TAddressParse::Parsed;
}

} // namespace

QString MacText(const MacAddress &mac)
{
    QStringList groups;
    for (quint8 b : mac)
        groups << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return groups.join(QLatin1Char(':'));
}

QString Ip4Text(const Ip4Address &ip)
{
    QStringList groups;
    for (quint8 b : ip)
        groups << QString::number(b);
    return groups.join(QLatin1Char('.'));
}

TAddressParse ParseMac(const QString &text, MacAddress *out, QString *badGroup)
{
    return ParseGroups(text, QLatin1Char(':'), 16, out, badGroup);
}

TAddressParse ParseIp4(const QString &text, Ip4Address *out, QString *badGroup)
{
    return ParseGroups(text, QLatin1Char('.'), 10, out, badGroup);
}

MacAddress RandomMac(QRandomGenerator &rng)
{
    MacAddress mac{};
    // Bytes come from 0 … 254, like the addresses earlier versions made.
    for (quint8 &b : mac)
        b = quint8(rng.bounded(255));
    // Clears bit 0 (unicast) and sets bit 1 (locally administered): 0x11 becomes 0x10 and then
    // 0x12.
    mac[0] = quint8((mac[0] & ~0x01) | 0x02);
    return mac;
}

} // namespace vrs
