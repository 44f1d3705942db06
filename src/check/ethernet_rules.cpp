/*
 * Parses and checks the Ethernet settings of an "eth" object. Text parsers turn IPv4 and MAC
 * strings into numbers. The two Check functions report through Error, which builds the rule id
 * from the device prefix and the path from the object's base. CheckStaticAddress reads the three
 * addresses with ReadAddress, which reports a blank or malformed one and gives nothing for it. It
 * then derives the prefix and network from the mask to test the address and gateway against the
 * subnet.
 */
#include "check/ethernet_rules.h"

#include <QStringList>

#include <algorithm>

namespace vrs::check {

namespace {

// The ends of a subnet are no host's address; masks of /31 and /32 leave no
// room for them, so there the rule does not apply.
constexpr int kLongestPrefixWithEnds = 30;

QString RuleId(const TEthernetPlaces &places, const char *rule)
{
    return QStringLiteral("%1.eth.%2").arg(QLatin1String(places.Device), QLatin1String(rule));
}

void Error(TFindings &out, const TEthernetPlaces &places, const char *rule, const char *key, const QString &field,
           const QString &message)
{
    Report(out, RuleId(places, rule), TFindingLevel::Error, PathOf(places.Base, key), {places.Page, field}, message);
}

// One of the three addresses, read: nothing when it is missing or no
// address, which has been reported.  0.0.0.0 is the blank an address edit
// shows, so it counts as not given.
struct TAddressField {
    const char *Key;
    const char *Rule;
    QString Field;
    // "IP-адрес", "Шлюз", "Маска подсети", and how its absence is said.
    QString Name;
    QString Missing;
};

std::optional<quint32> ReadAddress(const TJsonValue &eth, const TAddressField &field, const TEthernetPlaces &places,
                                   TFindings &out)
{
    const QString text = Text(eth, field.Key).trimmed();
    const std::optional<quint32> address = ParseIPv4Text(text);
    // A blank text and an address that parses to zero share the Missing message; the isEmpty test
    // keeps an empty text from getting the format message, since ParseIPv4Text fails on it too.
    if (text.isEmpty() || (address && *address == 0)) {
        Error(out, places, field.Rule, field.Key, field.Field, field.Missing);
        return std::nullopt;
    }
    // A malformed address is reported here, and address is already empty, so the return below
    // gives the caller nothing for it.
    if (!address)
        Error(out, places, field.Rule, field.Key, field.Field,
              QStringLiteral("%1 %2 не является адресом IPv4 (четыре числа 0…255 через точку)")
                  .arg(field.Name, Quoted(text)));
    return address;
}

} // namespace

std::optional<quint32> ParseIPv4Text(const QString &text)
{
    // Splitting keeps empty parts, so "1..2.3" gives four parts with an empty one and is refused
    // below; a trailing dot gives five parts.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        // The length and digit tests leave toUInt only plain decimal text, so a leading zero as in
        // "010" reads as 10.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const uint octet = part.toUInt();
        if (octet > 255)
            return std::nullopt;
        address = address << 8 | octet;
    }
    return address;
}

QString IPv4Text(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<int> MaskPrefix(quint32 mask)
{
    int prefix = 0;
    while (prefix < 32 && (mask & (0x80000000u >> prefix)))
        ++prefix;
    // A zero prefix is handled apart because shifting a 32-bit value by 32 is undefined in C++; a
    // prefix of 32 shifts by zero and gives all ones.
    const quint32 expected = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    if (mask != expected)
        return std::nullopt;
    return prefix;
}

std::optional<std::array<quint8, 6>> ParseMacText(const QString &text)
{
    // 17 characters are six groups of two plus five separators; the separator is taken from the
    // third character, and splitting by it must give six groups of two, so mixed separators fail.
    if (text.size() != 17)
        return std::nullopt;
    const QChar separator = text[2];
    if (separator != u'-' && separator != u':')
        return std::nullopt;
    const QStringList groups = text.split(separator);
    if (groups.size() != 6)
        return std::nullopt;
    const auto digit = [](QChar c) -> int {
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        if (c >= u'a' && c <= u'f')
            return c.unicode() - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c.unicode() - u'A' + 10;
        return -1;
    };
    std::array<quint8, 6> bytes{};
    for (int i = 0; i < 6; ++i) {
        if (groups[i].size() != 2)
            return std::nullopt;
        const int high = digit(groups[i][0]);
        const int low = digit(groups[i][1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[size_t(i)] = quint8(high << 4 | low);
    }
    return bytes;
}

void CheckMacAddress(const TJsonValue &eth, const TEthernetPlaces &places, TFindings &out)
{
    const QString text = Text(eth, "mac").trimmed();
    if (text.isEmpty()) {
        Error(out, places, "mac-format", "mac", places.Mac, QStringLiteral("MAC-адрес не задан"));
        return;
    }
    const std::optional<std::array<quint8, 6>> mac = ParseMacText(text);
    if (!mac) {
        Error(out, places, "mac-format", "mac", places.Mac,
              QStringLiteral("MAC-адрес %1 не состоит из шести шестнадцатеричных байтов").arg(Quoted(text)));
        return;
    }
    const auto all = [&mac](quint8 value) {
        return std::all_of(mac->begin(), mac->end(), [value](quint8 b) { return b == value; });
    };
    // Only one of the three is reported; all-ones also has the low bit of its first byte set, so
    // it is tested before the multicast rule to get its own message.
    if (all(0x00))
        Error(out, places, "mac-zero", "mac", places.Mac,
              QStringLiteral("MAC-адрес %1 состоит из одних нулей").arg(text));
    else if (all(0xFF))
        Error(out, places, "mac-broadcast", "mac", places.Mac,
              QStringLiteral("MAC-адрес %1 — широковещательный").arg(text));
    else if ((*mac)[0] & 0x01)
        Error(out, places, "mac-multicast", "mac", places.Mac,
              QStringLiteral("MAC-адрес %1 — групповой: младший бит первого байта равен 1").arg(text));
}

void CheckStaticAddress(const TJsonValue &eth, const TEthernetPlaces &places, TFindings &out)
{
    // With DHCP on, the three addresses are left unchecked.
    if (Flag(eth, "dhcp"))
        return;
    // All three are read before any early return, so each missing or malformed one gets its own
    // finding.
    const std::optional<quint32> ip =
        ReadAddress(eth, {"ip", "ip-format", places.Ip, QStringLiteral("IP-адрес"), QStringLiteral("IP-адрес не задан")},
                    places, out);
    const std::optional<quint32> mask = ReadAddress(
        eth, {"mask", "mask-format", places.Mask, QStringLiteral("Маска подсети"),
              QStringLiteral("Маска подсети не задана")},
        places, out);
    const std::optional<quint32> gate =
        ReadAddress(eth, {"gate", "gateway-format", places.Gateway, QStringLiteral("Шлюз"),
                          QStringLiteral("Шлюз не задан")},
                    places, out);
    // Without a usable mask no subnet can be derived, so the address and gateway tests stop here;
    // a mask whose ones are not contiguous also ends the check after its finding.
    if (!mask)
        return;
    const std::optional<int> prefix = MaskPrefix(*mask);
    if (!prefix) {
        Error(out, places, "mask-contiguous", "mask", places.Mask,
              QStringLiteral("Маска подсети %1 недопустима: единицы в ней идут не подряд").arg(IPv4Text(*mask)));
        return;
    }
    if (!ip)
        return;
    const quint32 network = *ip & *mask;
    const QString subnet = QStringLiteral("%1/%2").arg(IPv4Text(network)).arg(*prefix);
    if (*prefix <= kLongestPrefixWithEnds) {
        if (*ip == network)
            Error(out, places, "ip-network", "ip", places.Ip,
                  QStringLiteral("IP-адрес %1 — адрес самой подсети %2").arg(IPv4Text(*ip), subnet));
        else if (*ip == (network | ~*mask))
            Error(out, places, "ip-broadcast", "ip", places.Ip,
                  QStringLiteral("IP-адрес %1 — широковещательный адрес подсети %2").arg(IPv4Text(*ip), subnet));
    }
    if (gate && (*gate & *mask) != network)
        Error(out, places, "gateway-subnet", "gate", places.Gateway,
              QStringLiteral("Шлюз %1 не входит в подсеть %2 (IP-адрес %3, маска %4)")
                  .arg(IPv4Text(*gate), subnet, IPv4Text(*ip), IPv4Text(*mask)));
}

} // namespace vrs::check
