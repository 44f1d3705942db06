/*
 * Holds the state of one NTRV device: the port-to-output wiring table, the controller and port
 * counts, feature and network flags, the server port and the addresses. The text setters parse
 * through the shared address helpers and keep the old value when a group is not a number. Wiring
 * reads and writes are checked by port index. The count setters unwire ports that would otherwise
 * point past the new limits.
 */
#include "ntrv_device.h"

#include <QRandomGenerator>

namespace vrs {

namespace {

QString AddressError(const QString &text, const QString &group)
{
    return QStringLiteral("Группа \"%1\" адреса \"%2\" не является числом").arg(group, text);
}

template <typename Address>
bool SetAddress(Address &field, const QString &text, QString *error,
                TAddressParse (*parse)(const QString &, Address *, QString *))
{
    // Parsing goes into a local, so the field changes only on Parsed. A wrong group count returns
    // true with the field untouched. Only a bad number produces an error text naming the group and
    // the whole text.
    Address parsed{};
    QString badGroup;
    switch (parse(text, &parsed, &badGroup)) {
    case TAddressParse::Parsed:
        field = parsed;
        return true;
    case TAddressParse::WrongGroupCount:
        return true;
    case TAddressParse::BadNumber:
        break;
    }
    if (error)
        *error = AddressError(text, badGroup);
    return false;
}

} // namespace

TNtrvDevice::TNtrvDevice()
{
    // FControllerCount starts at 0, so setting 1 goes straight to the assignment and skips the
    // unwiring branch.
    ClearTable();
    SetControllerCount(1);
    ResetNetwork();
}

void TNtrvDevice::ClearTable()
{
    FTable.fill(kUnwired);
}

void TNtrvDevice::ResetNetwork()
{
    FFeatures = 0;
    FPort = kDefaultServerPort;
    FNetworkFlags = 0;
    FMac.fill(0);
    FIp.fill(0);
    FGate.fill(0);
    FMask.fill(255);
}

void TNtrvDevice::SetControllerCount(int n)
{
    // For example, 257 keeps 257 & 0xFF = 1.
    const quint8 count = quint8(n & 0xFF);
    if (count == 0 || count == FControllerCount)
        return;
    if (count < FControllerCount) {
        // Any port may watch any output, so every port is looked at, not
        // only those numbered like the removed outputs.
        const int firstRemoved = kOutputsPerController * count;
        for (quint8 &c : FTable)
            if (c != kUnwired && c >= firstRemoved)
                c = kUnwired;
    }
    FControllerCount = count;
}

void TNtrvDevice::SetPortCount(int n)
{
    const quint8 count = quint8(n & 0xFF);
    if (count == 0 || count == FPortCount)
        return;
    // Only ports count … FPortCount-1 are cleared; raising the count leaves the table as it was.
    for (int p = count; p < FPortCount; ++p)
        SetWire(p, kUnwired);
    FPortCount = count;
}

quint8 TNtrvDevice::Wire(int p) const
{
    return p >= 0 && p < kMaxPorts ? FTable[size_t(p)] : kUnwired;
}

void TNtrvDevice::SetWire(int p, quint8 c)
{
    if (p >= 0 && p < kMaxPorts)
        FTable[size_t(p)] = c;
}

int TNtrvDevice::PortOfChannel(int c) const
{
    if (c < 0)
        return -1;
    // FPortCount is a byte and may exceed the table size, so the search is capped at kMaxPorts.
    const int ports = qMin(int(FPortCount), kMaxPorts);
    for (int p = 0; p < ports; ++p)
        if (FTable[size_t(p)] == c)
            return p;
    return -1;
}

const QStringList &TNtrvDevice::OutputNames()
{
    // Built once, on the first call, by splitting one comma-separated text into 32 trimmed names.
    static const QStringList names = [] {
        QStringList list = QStringLiteral(
            "1к, 1ж, 1з, 2к, 2ж, 2з, 3к, 3ж, 3з, 4к, 4ж, 4з, 5к, 5ж, 5з, 6к, 6ж, 6з, "
            "7к, 7ж, 7з, 8к, 8ж, 8з, 9к, 9ж, 9з, 10к, 10ж, 10з, 11з, 12з").split(QLatin1Char(','));
        for (QString &name : list)
            name = name.trimmed();
        return list;
    }();
    return names;
}

QStringList TNtrvDevice::ChannelNames(int controller) const
{
    if (controller < 0 || controller >= FControllerCount)
        return {};
    return OutputNames();
}

TNtrvLamp TNtrvDevice::OutputLamp(int i)
{
    // Directions 1 … 10 have all three lamps; 11 and 12 only green.
    if (i >= 30)
        return TNtrvLamp::Green;
    static const TNtrvLamp cycle[] = {TNtrvLamp::Red, TNtrvLamp::Yellow, TNtrvLamp::Green};
    // For example, i = 4 gives 4 % 3 = 1, Yellow; a negative i is treated as 0, Red.
    return cycle[qMax(i, 0) % 3];
}

QString TNtrvDevice::ChannelText(int c) const
{
    if (c < 0 || c >= ChannelCount())
        return QString();
    // With two controllers, c = 35 picks name index 35 % 32 = 3 ("2к") and the prefix (35 / 32 +
    // 1) = 2.
    const QString &name = OutputNames()[c % kOutputsPerController];
    if (FControllerCount < 2)
        return name;
    return QStringLiteral("(%1) %2").arg(c / kOutputsPerController + 1).arg(name);
}

void TNtrvDevice::SetBit(quint32 &flags, quint32 bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

void TNtrvDevice::SetEthernet(bool on) { SetBit(FFeatures, nfEthernet, on); }
void TNtrvDevice::SetServer(bool on) { SetBit(FFeatures, nfServer, on); }
void TNtrvDevice::SetDhcp(bool on) { SetBit(FNetworkFlags, nnfDhcp, on); }
void TNtrvDevice::SetPing(bool on) { SetBit(FNetworkFlags, nnfPing, on); }

bool TNtrvDevice::SetMacText(const QString &text, QString *error)
{
    return SetAddress(FMac, text, error, &ParseMac);
}

bool TNtrvDevice::SetIpText(const QString &text, QString *error)
{
    return SetAddress(FIp, text, error, &ParseIp4);
}

bool TNtrvDevice::SetMaskText(const QString &text, QString *error)
{
    return SetAddress(FMask, text, error, &ParseIp4);
}

bool TNtrvDevice::SetGateText(const QString &text, QString *error)
{
    return SetAddress(FGate, text, error, &ParseIp4);
}

void TNtrvDevice::NewRandomMac()
{
    NewRandomMac(*QRandomGenerator::global());
}

void TNtrvDevice::NewRandomMac(QRandomGenerator &rng)
{
    FMac = RandomMac(rng);
}

} // namespace vrs
