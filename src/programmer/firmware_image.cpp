/*
 * Checks a firmware file's bytes and, if every check passes, turns them into a block list and an
 * optional execution address. ParseFirmwareImage works through the file in a fixed order:
 * whole-file CRC, header size, signature, format version, the blocks table, then the executions
 * table. It stops at the first failure and puts a message in *error. Multi-byte fields are read
 * little-endian through ReadU32, which refuses any read past the end. The result keeps all of the
 * file's bytes, and each block finds its data by an offset into them.
 */
#include "firmware_image.h"

#include "link/crc.h"
#include "link/log_sink.h"

#include <cstring>

namespace vrs {

namespace {

const QString kCorrupt = QStringLiteral("Файл поврежден или не является файлом прошивки: ");

// Little-endian reads with the bounds checked: a table whose count field runs
// past the end of the file must end the load with a message, not read beyond it.
bool ReadU32(const QByteArray &bytes, quint64 offset, uint32_t *value)
{
    // offset is a quint64, so a table pointer near 4 GiB plus 4 cannot wrap round and slip past
    // this check.
    if (offset + 4 > quint64(bytes.size()))
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData()) + offset;
    *value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
}

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString ReadError()
{
    return kCorrupt + QStringLiteral("unexpected end of file");
}

} // namespace

// With executions {0x8000} the result is 0x8000. With none and a first block at 0x1000 it is
// 0x1000. With neither it is 0.
uint32_t TFirmwareImage::ExecutionPoint() const
{
    if (executions.size() == 1)
        return executions.front();
    return blocks.empty() ? 0 : blocks.front().address;
}

QByteArray TFirmwareImage::BlockData(size_t index) const
{
    // blocks.at throws std::out_of_range for an index past the end instead of reading beyond the
    // vector.
    const TFirmwareBlock &b = blocks.at(index);
    return bytes.mid(qsizetype(b.dataOffset), qsizetype(b.length));
}

bool ParseFirmwareImage(const QByteArray &bytes, TFirmwareImage *image, QString *error)
{
    const quint64 size = quint64(bytes.size());
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());

    if (size < 3)
        return Fail(error, kCorrupt + QStringLiteral("file CRC error."));
    uint16_t crc = 0;
    // The CRC covers every byte except the last two, which hold it low byte first.
    for (quint64 i = 0; i + 2 < size; ++i)
        crc = Crc16KermitUpdate(crc, data[i]);
    const uint16_t stored = uint16_t(data[size - 2] | data[size - 1] << 8);
    if (crc != stored)
        return Fail(error, kCorrupt + QStringLiteral("file CRC error."));

    // The header ends at byte 18: 4 unused bytes, the signature at 4, the version at 8 and the two
    // table offsets at 10 and 14. Once this check passes, the two offset reads below cannot fail,
    // so their results go unchecked.
    if (size <= 18)
        return Fail(error, kCorrupt + QStringLiteral("invalid size (%1)").arg(size));

    static const uint8_t kSignature[4] = {0xFA, 0xCE, 0x20, 0x35};
    if (memcmp(data + 4, kSignature, 4) != 0)
        return Fail(error, kCorrupt + QStringLiteral("invalid signature (%1)").arg(BytesToHex(data + 4, 4)));

    const uint16_t version = uint16_t(data[8] | data[9] << 8);
    // Versions above 2 and version 1 are refused here, each with its own message.
    if (version > 2)
        return Fail(error, QStringLiteral("Файл более новой версии. Для его использования необходимо обновить программатор."));
    if (version == 1)
        return Fail(error, QStringLiteral("Версия формата файла 1. Для работы с ним необходимо использовать конфигуратор ВРС."));

    uint32_t blocksOffset = 0, execOffset = 0;
    ReadU32(bytes, 10, &blocksOffset);
    ReadU32(bytes, 14, &execOffset);

    TFirmwareImage result;
    result.bytes = bytes;

    if (blocksOffset >= size)
        return Fail(error, QStringLiteral("Blocks table pointer out of size"));
    uint32_t blockCount = 0;
    if (!ReadU32(bytes, blocksOffset, &blockCount))
        return Fail(error, ReadError());
    if (blockCount > 0) {
        // Each record is 17 bytes and follows the 4-byte count. The table must end strictly before
        // the end of the file.
        const quint64 tableEnd = quint64(blocksOffset) + 4 + 17ull * blockCount;
        if (tableEnd >= size)
            return Fail(error, QStringLiteral("Blocks table out of size"));
        result.blocks.resize(blockCount);
        for (uint32_t i = 0; i < blockCount; ++i) {
            // The first byte of each record is skipped. With blocksOffset 100, record 2 starts at
            // 138 and its four fields at 139, 143, 147 and 151.
            const quint64 rec = quint64(blocksOffset) + 4 + 17ull * i;
            TFirmwareBlock &b = result.blocks[i];
            ReadU32(bytes, rec + 1, &b.dataOffset);
            ReadU32(bytes, rec + 5, &b.address);
            ReadU32(bytes, rec + 9, &b.length);
            ReadU32(bytes, rec + 13, &b.checksum);
        }
        for (uint32_t i = 0; i < blockCount; ++i) {
            const TFirmwareBlock &b = result.blocks[i];
            // The sum is taken in 64 bits, so an offset and length near 4 GiB cannot wrap round
            // and pass.
            if (quint64(b.dataOffset) + b.length >= size)
                return Fail(error, QStringLiteral("Block %1 out of size").arg(i));
        }
        // A block the device's 32-bit addresses cannot hold would have its
        // write wrap round to address 0.
        for (uint32_t i = 0; i < blockCount; ++i) {
            const TFirmwareBlock &b = result.blocks[i];
            // A block at FFFFF000 with length 0x1000 ends exactly at 2^32 and passes; one byte
            // longer fails.
            if (quint64(b.address) + b.length > 0x100000000ull)
                return Fail(error, QStringLiteral("Блок %1 выходит за пределы адресного пространства устройства "
                                                  "(адрес %2, длина %3)")
                                       .arg(i)
                                       .arg(QString::number(b.address, 16).toUpper().rightJustified(8, QLatin1Char('0')))
                                       .arg(b.length));
        }
    }

    if (execOffset >= size)
        return Fail(error, QStringLiteral("Executions table pointer out of size"));
    uint32_t execCount = 0;
    if (!ReadU32(bytes, execOffset, &execCount))
        return Fail(error, ReadError());
    if (execCount > 0) {
        const quint64 tableEnd = quint64(execOffset) + 4 + 4ull * execCount;
        if (tableEnd >= size)
            return Fail(error, QStringLiteral("Executions table out of size"));
        // More than one entry is refused only after the table's bounds are checked, so an
        // out-of-range table is reported first.
        if (execCount > 1)
            return Fail(error, QStringLiteral("В файле больше одной точки входа в программу - неизвестно, какую из них записывать."));
        uint32_t address = 0;
        ReadU32(bytes, quint64(execOffset) + 4, &address);
        result.executions.push_back(address);
    }

    // *image is written only on success, so a failure leaves the caller's image untouched.
    if (image)
        *image = std::move(result);
    return true;
}

} // namespace vrs
