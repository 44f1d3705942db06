#pragma once

#include "check/rule_support.h"

#include <array>

// The Ethernet settings PLM-3 and NTRV-3 devices share: the device's MAC
// address, and its own address, subnet mask and gateway when it does not
// take them from DHCP.
namespace vrs::check {

// "a.b.c.d", four decimal numbers 0…255; nothing for anything else.
std::optional<quint32> ParseIPv4Text(const QString &text);
QString IPv4Text(quint32 address);
// The number of leading ones of a mask whose ones come first; nothing
// when a one follows a zero.
std::optional<int> MaskPrefix(quint32 mask);
// Six bytes of two hexadecimal digits each, joined all by "-" or all by
// ":"; nothing for anything else.
std::optional<std::array<quint8, 6>> ParseMacText(const QString &text);

// Where one device type keeps its Ethernet settings and how its window
// names them.
struct TEthernetPlaces {
    // The first part of the rule ids: "plm" gives "plm.eth.ip-format".
    const char *Device;
    // The "eth" object's path: "asudd.eth".
    QString Base;
    QString Page;
    // The captions of the MAC, IP, gateway and mask fields.
    QString Mac;
    QString Ip;
    QString Gateway;
    QString Mask;
};

// The MAC address of an "eth" object (key "mac").
void CheckMacAddress(const TJsonValue &eth, const TEthernetPlaces &places, TFindings &out);
// The device's own address, mask and gateway (keys "ip", "mask", "gate"),
// unless DHCP ("dhcp") gives them.
void CheckStaticAddress(const TJsonValue &eth, const TEthernetPlaces &places, TFindings &out);

} // namespace vrs::check
