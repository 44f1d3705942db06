/*
 * Translates a TNtrvDevice to and from its JSON "ntrv" object. Building writes the counts, a table
 * with one entry for each wired port in use, and the eth and server objects. Loading applies the
 * counts first, then rebuilds the wiring from the table. It then switches the Ethernet and server
 * features on or off depending on whether their objects are present. An address with a group that
 * is not a number stops the load through FailLoad.
 */
#include "ntrv_schema.h"

#include "devices/json_read.h"

namespace vrs {

namespace {

// These keys name the three numbers of one table entry, each written 1-based: the controller, the
// output within it and the port.
const QString kBlock = QStringLiteral("block");
const QString kOutput = QStringLiteral("k_out");
const QString kPort = QStringLiteral("d_out");

TJsonValue BuildTable(const TNtrvDevice &device)
{
    TJsonValue table = TJsonValue::array();
    // Only ports below PortCount are written, and unwired ports are skipped.
    for (int p = 0; p < device.PortCount(); ++p) {
        const int c = device.Wire(p);
        if (c == TNtrvDevice::kUnwired)
            continue;
        // For example, c = 35 gives n = 36, block (36 + 31) / 32 = 2, output 35 % 32 + 1 = 4; c =
        // 0 gives block 1, output 1.
        const int n = c + 1;
        const int per = TNtrvDevice::kOutputsPerController;
        TJsonValue entry = TJsonValue::object();
        entry.add(kBlock, ((n + per - 1) / per) % 16);
        entry.add(kOutput, (n - 1) % per + 1);
        entry.add(kPort, p + 1);
        table.append(std::move(entry));
    }
    return table;
}

void LoadTable(const TJsonValue &table, TNtrvDevice &device)
{
    for (size_t i = 0; i < table.size(); ++i) {
        const TJsonValue &entry = table.items()[i];
        // Entries that are not objects, or that lack any of the three keys, are skipped without
        // error.
        if (!entry.isObject() || !entry.find(kBlock) || !entry.find(kOutput) || !entry.find(kPort))
            continue;
        const QString at = QStringLiteral("table[%1].").arg(i);
        const qint64 block = *ReadInteger(entry, kBlock, at + kBlock);
        const qint64 output = *ReadInteger(entry, kOutput, at + kOutput);
        const qint64 port = *ReadInteger(entry, kPort, at + kPort);
        // Ports outside 1…64 are dropped rather than stored.
        if (port < 1 || port > TNtrvDevice::kMaxPorts)
            continue;
        // Unsigned, so that any stored numbers wrap instead of overflowing;
        // only the lowest byte is kept anyway.
        const quint64 c = (quint64(output) - 1) + (quint64(block) - 1) * TNtrvDevice::kOutputsPerController;
        device.SetWire(int(port - 1), quint8(c & 0xFF));
    }
}

void LoadAddress(const TJsonValue &eth, const QString &key, TNtrvDevice &device,
                 bool (TNtrvDevice::*set)(const QString &, QString *))
{
    // A missing key leaves the field as it was, and so does a text with the wrong number of
    // groups.
    const std::optional<QString> text = ReadText(eth, key);
    if (!text)
        return;
    QString reason;
    if (!(device.*set)(*text, &reason))
        FailLoad(QStringLiteral("значение \"%1\" ключа \"%2\" не является адресом (%3)")
                     .arg(*text, key, reason));
}

} // namespace

TJsonValue BuildNtrvObject(const TNtrvDevice &device)
{
    TJsonValue eth = TJsonValue::object();
    eth.add(QStringLiteral("ping"), device.Ping());
    eth.add(QStringLiteral("dhcp"), device.Dhcp());
    eth.add(QStringLiteral("mac"), device.MacText());
    eth.add(QStringLiteral("ip"), device.IpText());
    eth.add(QStringLiteral("gate"), device.GateText());
    eth.add(QStringLiteral("mask"), device.MaskText());

    TJsonValue server = TJsonValue::object();
    server.add(QStringLiteral("port"), unsigned(device.Port()));

    TJsonValue object = TJsonValue::object();
    object.add(QStringLiteral("vrs_count"), device.ControllerCount());
    object.add(QStringLiteral("output_count"), device.PortCount());
    object.add(QStringLiteral("table"), BuildTable(device));
    // Written with the features on or off; a load takes the presence of
    // each object as its feature switched on.
    object.add(QStringLiteral("eth"), std::move(eth));
    object.add(QStringLiteral("server"), std::move(server));
    return object;
}

void LoadNtrvObject(const TJsonValue &object, TNtrvDevice &device)
{
    // Counts are bytes on the device.
    device.SetControllerCount(int(ReadInteger(object, QStringLiteral("vrs_count")).value_or(1) & 0xFF));
    device.SetPortCount(int(ReadInteger(object, QStringLiteral("output_count")).value_or(8) & 0xFF));

    // The table is cleared first, so a missing table leaves nothing wired, whatever the device
    // held before.
    device.ClearTable();
    if (const TJsonValue *table = ReadList(object, QStringLiteral("table")))
        LoadTable(*table, device);

    // When eth is present, ping and dhcp default to off if absent. When eth is absent, only the
    // Ethernet feature is switched off; the flags and addresses stay as they were.
    if (const TJsonValue *eth = ReadObject(object, QStringLiteral("eth"))) {
        device.SetEthernet(true);
        device.SetPing(ReadBool(*eth, QStringLiteral("ping")).value_or(false));
        device.SetDhcp(ReadBool(*eth, QStringLiteral("dhcp")).value_or(false));
        LoadAddress(*eth, QStringLiteral("mac"), device, &TNtrvDevice::SetMacText);
        LoadAddress(*eth, QStringLiteral("ip"), device, &TNtrvDevice::SetIpText);
        LoadAddress(*eth, QStringLiteral("gate"), device, &TNtrvDevice::SetGateText);
        LoadAddress(*eth, QStringLiteral("mask"), device, &TNtrvDevice::SetMaskText);
    } else {
        device.SetEthernet(false);
    }

    if (const TJsonValue *server = ReadObject(object, QStringLiteral("server"))) {
        device.SetServer(true);
        // Only the low 16 bits are kept: 70000 becomes 4464.
        if (auto port = ReadInteger(*server, QStringLiteral("port")))
            device.SetPort(quint16(*port));
    } else {
        device.SetServer(false);
    }
}

} // namespace vrs
