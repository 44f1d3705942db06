/*
 * Turns a simulated device into a JSON object and writes it to a file. DumpDevice reads the device
 * state once and decodes the configuration image through InspectConfig. It then lists each memory
 * segment of the configuration area and the firmware as upper-case hex, and adds one entry per
 * recorded command. WriteDump serializes that object, indented, through QSaveFile, so the target
 * file is replaced only when the commit succeeds.
 */
#include "device_dump.h"

#include "link/crc.h"
#include "sim_device.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace vrs::devsim {

namespace {

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QJsonValue Number(std::optional<uint32_t> value)
{
    // An unset value becomes JSON null instead of dropping the key, so every key of the dump is
    // always present; a uint32_t fits exactly in the double that QJsonValue stores.
    return value ? QJsonValue(double(*value)) : QJsonValue(QJsonValue::Null);
}

QString CheckName(TConfigCheck check)
{
    switch (check) {
    case kConfigGood: return QStringLiteral("good");
    case kConfigErased: return QStringLiteral("erased");
    case kConfigBadLength: return QStringLiteral("bad-length");
    case kConfigBadCrc: return QStringLiteral("bad-crc");
    }
    // Reached only for a value outside the four named checks, which then dumps as an empty string.
    return QString();
}

QJsonArray Segments(const TSparseMemory &memory, bool withCrc)
{
    QJsonArray out;
    for (const auto &[address, data] : memory.Segments()) {
        QJsonObject segment{{QStringLiteral("address"), double(address)},
                            {QStringLiteral("size"), double(data.size())}};
        // Only the firmware segments ask for a crc32, computed over that segment's bytes alone,
        // not over a whole block.
        if (withCrc)
            segment[QStringLiteral("crc32")] = double(
                Crc32(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size())));
        segment[QStringLiteral("data")] = Hex(data);
        out.append(segment);
    }
    return out;
}

} // namespace

QJsonObject DumpDevice(const TSimDevice &device)
{
    const TDeviceState &state = device.State();
    const TConfigInfo info = state.InspectConfig();

    QJsonObject config{{QStringLiteral("check"), CheckName(info.check)},
                       {QStringLiteral("length"), double(info.length)},
                       {QStringLiteral("image"), Hex(info.image)}};
    // Only these two checks got far enough to read a stored and a computed CRC; erased and
    // bad-length images leave both unset.
    if (info.check == kConfigGood || info.check == kConfigBadCrc) {
        config[QStringLiteral("storedCrc")] = double(info.storedCrc);
        config[QStringLiteral("computedCrc")] = double(info.computedCrc);
    }
    // The text is dumped only when the CRC matched, so a corrupt image never shows as if it were
    // valid text.
    if (info.check == kConfigGood)
        config[QStringLiteral("text")] = QString::fromUtf8(info.text);

    QJsonArray commands;
    for (const TCommandRecord &record : device.Commands()) {
        QJsonObject entry{{QStringLiteral("code"), int(record.code)},
                          {QStringLiteral("name"), TDeviceState::CommandName(record.code)},
                          {QStringLiteral("outcome"), record.outcome}};
        // Each optional field appears only if the command handler set it, e.g. an execution-point
        // request cut short has no address.
        if (record.address)
            entry[QStringLiteral("address")] = double(*record.address);
        if (record.size)
            entry[QStringLiteral("size")] = double(*record.size);
        if (record.status)
            entry[QStringLiteral("status")] = *record.status;
        commands.append(entry);
    }

    return QJsonObject{
        {QStringLiteral("port"), device.PortPath()},
        {QStringLiteral("serial"), QString::fromUtf8(state.Serial())},
        {QStringLiteral("packetSize"), Number(state.PacketSize())},
        {QStringLiteral("executionPoint"), Number(state.ExecutionPoint())},
        {QStringLiteral("config"), config},
        {QStringLiteral("configArea"), Segments(state.ConfigArea(), false)},
        {QStringLiteral("firmware"), Segments(state.Firmware(), true)},
        {QStringLiteral("commands"), commands},
    };
}

// error must not be null: it is written without a check on either failure path.
bool WriteDump(const TSimDevice &device, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(DumpDevice(device)).toJson(QJsonDocument::Indented));
    // Until commit succeeds the previous file stays in place; on failure the written data is
    // discarded.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vrs::devsim
