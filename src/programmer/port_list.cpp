/*
 * Turns the found ports into what the programmer window offers. They are filtered by USB ids or a
 * name marker, de-duplicated by name, sorted by prefix and then number, and one of them is
 * selected. SplitName cuts a name into its text and its trailing number; PortNumber and
 * PortNameLess both rely on it. TPortNaming supplies the platform's case rule and required marker.
 * BuildPortList applies them when filtering, when finding duplicates and when matching the
 * remembered name.
 */
#include "programmer/port_list.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace vrs {

namespace {

// Splits "ttyUSB12" into "ttyUSB" and 12; a name without trailing digits
// keeps its whole text as prefix and gets -1.
std::pair<QStringView, int> SplitName(QStringView name)
{
    qsizetype digits = name.size();
    // Scans back over trailing digits: for "COM10" this stops at 3, leaving the tail "10".
    while (digits > 0 && name[digits - 1].isDigit())
        --digits;
    const QStringView tail = name.mid(digits);
    bool ok = false;
    // For "COM99999999999" toInt overflows, ok stays false and the number becomes INT_MAX.
    const int number = tail.isEmpty() ? -1 : tail.toInt(&ok);
    // A run of digits too long for an int still sorts after every real one.
    return {name.left(digits), ok ? number : (tail.isEmpty() ? -1 : INT_MAX)};
}

bool IsVrsPort(const TPortRecord &port)
{
    return port.hasUsbIds && port.vendorId == kVrsUsbVendorId
           && port.productId == kVrsUsbProductId;
}

} // namespace

TPortNaming TPortNaming::Native()
{
#ifdef Q_OS_WIN
    return Windows();
#else
    return Posix();
#endif
}

QStringList TPortList::Labels() const
{
    QStringList labels;
    labels.reserve(int(ports.size()));
    for (const TPortRecord &port : ports)
        labels << (port.simulated && !port.description.isEmpty()
                       ? QStringLiteral("%1 (%2)").arg(port.name, port.description)
                       : port.name);
    return labels;
}

QStringList TPortList::Names() const
{
    QStringList names;
    names.reserve(int(ports.size()));
    for (const TPortRecord &port : ports)
        names << port.name;
    return names;
}

QString TPortList::SelectedName() const
{
    // A selected index of -1, or one out of range, gives an empty name.
    return selected >= 0 && selected < int(ports.size()) ? ports[size_t(selected)].name : QString();
}

int PortNumber(const QString &name)
{
    return SplitName(name).second;
}

bool PortNameLess(const QString &a, const QString &b)
{
    const auto [prefixA, numberA] = SplitName(a);
    const auto [prefixB, numberB] = SplitName(b);
    // The prefixes compare case-sensitively; with equal prefixes, a name with no number (-1) sorts
    // first, so "COM" comes before "COM1".
    if (const int c = prefixA.compare(prefixB); c != 0)
        return c < 0;
    return numberA < numberB;
}

TPortList BuildPortList(const std::vector<TPortRecord> &found, bool showAll,
                       const QString &remembered, const TPortNaming &naming)
{
    const Qt::CaseSensitivity cs = naming.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    TPortList list;
    // Each port is copied, so upper-casing does not change the caller's list.
    for (TPortRecord port : found) {
        if (port.name.isEmpty())
            continue;
        if (naming.caseInsensitive)
            port.name = port.name.toUpper();
        // A matching device is offered whatever its name; the marker only
        // keeps other kinds of port out of the unfiltered list.
        if (showAll) {
            // On POSIX the marker is empty, so showAll keeps every named port.
            if (!naming.requiredMarker.isEmpty() && !port.name.contains(naming.requiredMarker, cs))
                continue;
        } else if (!IsVrsPort(port)) {
            continue;
        }
        // Names compare under the platform's case rule, and the first port found with a name wins.
        const bool duplicate = std::any_of(list.ports.begin(), list.ports.end(), [&](const TPortRecord &p) {
            return p.name.compare(port.name, cs) == 0;
        });
        if (!duplicate)
            list.ports.push_back(std::move(port));
    }
    // Stable, so ports that compare equal, such as "COM1" and "COM01" (same prefix, number 1),
    // keep the order they were found in.
    std::stable_sort(list.ports.begin(), list.ports.end(),
                     [](const TPortRecord &a, const TPortRecord &b) { return PortNameLess(a.name, b.name); });

    list.remembered = remembered;
    if (list.ports.empty())
        return list;
    list.selected = 0;
    for (size_t i = 0; i < list.ports.size(); ++i) {
        if (!remembered.isEmpty() && list.ports[i].name.compare(remembered, cs) == 0) {
            list.selected = int(i);
            break;
        }
    }
    // The remembered name takes the list's spelling: on Windows "com3" becomes "COM3". If no port
    // matched, the first port's name is used.
    list.remembered = list.ports[size_t(list.selected)].name;
    return list;
}

} // namespace vrs
