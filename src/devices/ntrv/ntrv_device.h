#pragma once

#include "devices/ntrv/ntrv_address.h"

#include <QString>
#include <QStringList>
#include <array>

class QRandomGenerator;

namespace vrs {

enum TNtrvFeature : quint32 { nfEthernet = 0x1, nfServer = 0x2 };
enum TNtrvNetworkFlag : quint32 { nnfDhcp = 0x1, nnfPing = 0x2 };

// The lamp of a controller output, for its picture in the output menu.
enum class TNtrvLamp { Red, Yellow, Green };

// A video-recording controller: which traffic-light controller output each of
// its ports watches, and its network settings.
//
// Outputs are numbered across all controllers: output c is output
// (c mod 32) + 1 of controller (c div 32) + 1.  A port's wiring entry is its
// output, or kUnwired.
class TNtrvDevice {
public:
    static constexpr int kMaxPorts = 64;
    static constexpr int kOutputsPerController = 32;
    static constexpr quint8 kUnwired = 255;
    static constexpr quint16 kDefaultServerPort = 1024;

    // One controller, no ports in use, nothing wired, network reset.
    TNtrvDevice();

    void ClearTable();
    // Features, server port, flags and addresses back to their defaults; the
    // counts and the wiring stay.
    void ResetNetwork();

    // Counts are bytes: larger values keep their lowest 8 bits.  Zero and the
    // current count change nothing.  Lowering the controller count unwires
    // every port that watched an output of a removed controller.
    void SetControllerCount(int n);
    int ControllerCount() const { return FControllerCount; }
    int ChannelCount() const { return kOutputsPerController * FControllerCount; }
    // Lowering the port count unwires the ports no longer in use.
    void SetPortCount(int n);
    int PortCount() const { return FPortCount; }

    // Port index p is 0 … 63; others read as unwired and are not stored.
    quint8 Wire(int p) const;
    void SetWire(int p, quint8 c);
    // The first port in use that watches output c, or -1.
    int PortOfChannel(int c) const;

    // The names of the 32 outputs of controller `controller` (0-based);
    // empty for a controller that is not there.
    QStringList ChannelNames(int controller) const;
    // The 32 output names every controller has.
    static const QStringList &OutputNames();
    // The lamp of output i (0 … 31) of a controller.
    static TNtrvLamp OutputLamp(int i);
    // Output c as the port grid shows it: its name, preceded by "(k) " when
    // there are two or more controllers; empty when c is not an output of a
    // present controller.
    QString ChannelText(int c) const;
    // The grid text of port p.
    QString PortText(int p) const { return ChannelText(Wire(p)); }

    quint32 Features() const { return FFeatures; }
    bool Ethernet() const { return FFeatures & nfEthernet; }
    void SetEthernet(bool on);
    bool Server() const { return FFeatures & nfServer; }
    void SetServer(bool on);
    quint32 NetworkFlags() const { return FNetworkFlags; }
    bool Dhcp() const { return FNetworkFlags & nnfDhcp; }
    void SetDhcp(bool on);
    bool Ping() const { return FNetworkFlags & nnfPing; }
    void SetPing(bool on);

    quint16 Port() const { return FPort; }
    void SetPort(quint16 port) { FPort = port; }

    const MacAddress &Mac() const { return FMac; }
    void SetMac(const MacAddress &mac) { FMac = mac; }
    const Ip4Address &Ip() const { return FIp; }
    void SetIp(const Ip4Address &ip) { FIp = ip; }
    const Ip4Address &Mask() const { return FMask; }
    void SetMask(const Ip4Address &mask) { FMask = mask; }
    const Ip4Address &Gate() const { return FGate; }
    void SetGate(const Ip4Address &gate) { FGate = gate; }

    QString MacText() const { return vrs::MacText(FMac); }
    QString IpText() const { return Ip4Text(FIp); }
    QString MaskText() const { return Ip4Text(FMask); }
    QString GateText() const { return Ip4Text(FGate); }
    // A text with the wrong number of groups is ignored and counts as
    // success.  A group that is not a number leaves the field as it was,
    // returns false and puts the reason into *error.
    bool SetMacText(const QString &text, QString *error = nullptr);
    bool SetIpText(const QString &text, QString *error = nullptr);
    bool SetMaskText(const QString &text, QString *error = nullptr);
    bool SetGateText(const QString &text, QString *error = nullptr);

    // A new random, locally administered unicast MAC address.
    void NewRandomMac();
    void NewRandomMac(QRandomGenerator &rng);

private:
    static void SetBit(quint32 &flags, quint32 bit, bool on);

    quint32 FFeatures = 0;
    quint16 FPort = kDefaultServerPort;
    quint32 FNetworkFlags = 0;
    MacAddress FMac{};
    Ip4Address FIp{};
    Ip4Address FMask{255, 255, 255, 255};
    Ip4Address FGate{};
    quint8 FControllerCount = 0;
    quint8 FPortCount = 0;
    std::array<quint8, kMaxPorts> FTable{};
};

} // namespace vrs
