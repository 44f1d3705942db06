/*
 * Holds the simulated device's memory and answers protocol commands from it. Execute dispatches on
 * the command code, fills a TCommandRecord with the fields it parsed, and returns the answer
 * payload, or nullopt when the device is to stay silent. The configuration area holds an image of
 * a 4-byte length, the text and a 4-byte CRC-32 of the text. StoreConfigText writes that image,
 * InspectConfig decodes it, and verify-config answers with its check. Firmware writes may land
 * anywhere in the 32-bit address space, while configuration writes must end within
 * kConfigAreaSize.
 */
#include "device_state.h"

#include "link/crc.h"
#include "link/frame.h"

namespace vrs::devsim {

namespace {

const uint8_t *Bytes(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}

void AppendU32(QByteArray &out, uint32_t value)
{
    uint8_t bytes[4];
    WriteU32(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

// Fields of a request that may be cut short: missing bytes read as 0 so that
// the answer can still echo what was there.
uint32_t FieldU32(const uint8_t *data, size_t count, size_t offset)
{
    // Zeroed first, so a short request pads with 0: with count 6 and offset 4, bytes 4 and 5 are
    // copied and the upper two read as 0.
    uint8_t bytes[4] = {};
    for (size_t i = 0; i < 4 && offset + i < count; ++i)
        bytes[i] = data[offset + i];
    return ReadU32(bytes);
}

// A 9-byte answer: the request's address and size echoed, then one status byte.
QByteArray RangeAnswer(uint32_t address, uint32_t size, int8_t status)
{
    QByteArray out;
    AppendU32(out, address);
    AppendU32(out, size);
    out.append(char(status));
    return out;
}

// 2^32 in 64 bits, so a range ending exactly at the top of the 32-bit space still fits.
constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

bool FitsBelow(uint32_t address, uint32_t size, uint64_t limit)
{
    // The sum cannot wrap in 64 bits: address 0xFFFFFFF0 with size 0x20 gives 0x100000010, which
    // exceeds 2^32 and fails.
    return uint64_t(address) + uint64_t(size) <= limit;
}

} // namespace

QString TDeviceState::CommandName(uint8_t command)
{
    switch (command) {
    case kCmdReady: return QStringLiteral("ready");
    case kCmdWriteFirmware: return QStringLiteral("write-firmware");
    case kCmdVerifyBlock: return QStringLiteral("verify-block");
    case kCmdPacketSize: return QStringLiteral("packet-size");
    case kCmdExecutionPoint: return QStringLiteral("execution-point");
    case kCmdSerial: return QStringLiteral("serial");
    case kCmdWriteConfig: return QStringLiteral("write-config");
    case kCmdVerifyConfig: return QStringLiteral("verify-config");
    case kCmdReadConfig: return QStringLiteral("read-config");
    default: return QStringLiteral("unknown");
    }
}

// Fills only the fields parsed from the request, without touching memory or setting a status.
TCommandRecord TDeviceState::Describe(uint8_t command, const uint8_t *data, size_t count)
{
    TCommandRecord record;
    record.code = command;
    switch (command) {
    case kCmdWriteFirmware:
    case kCmdWriteConfig:
    case kCmdVerifyBlock:
    case kCmdReadConfig:
        record.address = FieldU32(data, count, 0);
        record.size = FieldU32(data, count, 4);
        break;
    case kCmdExecutionPoint:
        // Unlike the range fields, which are zero-padded, a short execution-point request gets no
        // address at all.
        if (count >= 4)
            record.address = ReadU32(data);
        break;
    default:
        break;
    }
    return record;
}

void TDeviceState::StoreConfigText(const QByteArray &text, bool goodCrc)
{
    QByteArray image;
    AppendU32(image, uint32_t(text.size()));
    image.append(text);
    uint32_t crc = Crc32(Bytes(text), size_t(text.size()));
    // Inverting always changes the value, so the stored CRC is sure to mismatch.
    if (!goodCrc)
        crc = ~crc;
    AppendU32(image, crc);
    // Clearing first leaves no bytes of a longer earlier image past the new end.
    FConfig.Clear();
    FConfig.Write(0, image);
}

TConfigInfo TDeviceState::InspectConfig() const
{
    TConfigInfo info;
    const QByteArray head = FConfig.Read(0, 4);
    info.length = ReadU32(Bytes(head));
    // The erased marker is tested before the length bound, so an erased area is never reported as
    // a bad length.
    if (info.length == kConfigErasedLength) {
        info.check = kConfigErased;
        info.image = head;
        return info;
    }
    // Bounding the length first keeps the read below sized to a valid image instead of to an
    // arbitrary 32-bit value.
    if (info.length >= kConfigMaxLength) {
        info.check = kConfigBadLength;
        info.image = head;
        return info;
    }
    info.image = FConfig.Read(0, info.length + 8);
    info.text = info.image.mid(4, qsizetype(info.length));
    // The stored CRC sits right after the text, at offset 4 + length.
    info.storedCrc = ReadU32(Bytes(info.image) + 4 + info.length);
    info.computedCrc = Crc32(Bytes(info.text), size_t(info.text.size()));
    info.check = info.storedCrc == info.computedCrc ? kConfigGood : kConfigBadCrc;
    return info;
}

// Shared by firmware and configuration writes, which differ only in memory and limit. The payload
// is address, size, then size data bytes, and bytes past that are ignored. Writing the check as
// count - 8 < size avoids computing 8 + size: with count 10 and size 4, 2 < 4 gives malformed.
// Memory changes only when the status stays Ok.
QByteArray TDeviceState::WriteAnswer(TSparseMemory &memory, uint64_t limit, const uint8_t *data,
                                    size_t count, TCommandRecord *record)
{
    const uint32_t address = FieldU32(data, count, 0);
    const uint32_t size = FieldU32(data, count, 4);
    record->address = address;
    record->size = size;
    int8_t status = kStatusOk;
    if (count < 8 || count - 8 < size)
        status = kStatusMalformed;
    else if (!FitsBelow(address, size, limit))
        status = kStatusOutOfRange;
    else
        memory.Write(address, QByteArray(reinterpret_cast<const char *>(data + 8), qsizetype(size)));
    record->status = status;
    return RangeAnswer(address, size, status);
}

std::optional<QByteArray> TDeviceState::Execute(uint8_t command, const uint8_t *data, size_t count,
                                               TCommandRecord *record)
{
    // Lets callers pass a null record; the fields then go to this local and are discarded.
    TCommandRecord scratch;
    if (!record)
        record = &scratch;
    record->code = command;

    switch (command) {
    case kCmdWriteFirmware:
        return WriteAnswer(FFirmware, kAddressSpace, data, count, record);

    case kCmdWriteConfig:
        return WriteAnswer(FConfig, kConfigAreaSize, data, count, record);

    case kCmdVerifyBlock: {
        const uint32_t address = FieldU32(data, count, 0);
        const uint32_t size = FieldU32(data, count, 4);
        const uint32_t expected = FieldU32(data, count, 8);
        record->address = address;
        record->size = size;
        int8_t status = kStatusOk;
        // A verify request needs 12 bytes: address, size and the expected CRC-32 of that range.
        if (count < 12) {
            status = kStatusMalformed;
        } else if (!FitsBelow(address, size, kAddressSpace)) {
            status = kStatusOutOfRange;
        } else {
            const QByteArray block = FFirmware.Read(address, size);
            if (Crc32(Bytes(block), size_t(block.size())) != expected)
                status = kStatusMismatch;
        }
        record->status = status;
        return RangeAnswer(address, size, status);
    }

    case kCmdPacketSize: {
        if (!FPacketSize)
            return std::nullopt;
        QByteArray out;
        AppendU32(out, *FPacketSize);
        return out;
    }

    case kCmdExecutionPoint: {
        int8_t status = kStatusOk;
        if (count < 4) {
            status = kStatusMalformed;
        } else {
            FEntryPoint = ReadU32(data);
            record->address = *FEntryPoint;
        }
        record->status = status;
        return QByteArray(1, char(status));
    }

    case kCmdSerial: {
        // No serial gives the single byte 0xFF; otherwise the serial is sent with a NUL
        // terminator.
        if (FSerial.isEmpty())
            return QByteArray(1, char(0xFF));
        QByteArray out = FSerial;
        out.append('\0');
        return out;
    }

    case kCmdVerifyConfig: {
        // The configuration check's value is itself the status byte of the answer.
        const int8_t status = InspectConfig().check;
        record->status = status;
        return QByteArray(1, char(status));
    }

    case kCmdReadConfig: {
        const uint32_t address = FieldU32(data, count, 0);
        const uint32_t size = FieldU32(data, count, 4);
        record->address = address;
        record->size = size;
        int8_t status = kStatusOk;
        // Checks run in this order, so an oversized chunk is reported as too large even if it is
        // also out of range; data is appended only on Ok.
        if (count < 8)
            status = kStatusMalformed;
        else if (size > kMaxReadChunk)
            status = kStatusTooLarge;
        else if (!FitsBelow(address, size, kAddressSpace))
            status = kStatusOutOfRange;
        record->status = status;
        QByteArray out = RangeAnswer(address, size, status);
        if (status == kStatusOk)
            out.append(FConfig.Read(address, size));
        return out;
    }

    // Every code not handled above, ready included, gets no answer.
    default:
        return std::nullopt;
    }
}

} // namespace vrs::devsim
