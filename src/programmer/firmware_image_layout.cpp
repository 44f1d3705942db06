/*
 * Builds a firmware file byte by byte in the layout ParseFirmwareImage reads: a header, the block
 * data, the blocks table and the executions table, all little-endian. WithCrc adds the CRC-16
 * trailer.
 */
#include "programmer/firmware_image_layout.h"

#include "link/crc.h"

namespace vrs {

namespace {

void Put32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i)));
}

void Set32(QByteArray &b, qsizetype at, uint32_t v)
{
    // Overwrites four bytes already in b, so the bytes from at to at+3 must already exist.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

} // namespace

QByteArray TFirmwareImageLayout::Body() const
{
    QByteArray b(4, '\0');           // not read by the programmer
    b.append(signature);
    b.append(char(version & 0xFF));
    b.append(char(version >> 8));
    Put32(b, 0);                     // blocks table offset, set below
    Put32(b, 0);                     // executions table offset, set below
    std::vector<uint32_t> offsets;
    for (const TBlock &block : blocks) {
        // Block data follows the 18-byte header. Blocks of 8 and 16 bytes land at 18 and 26, the
        // blocks table at 42 and the executions table at 80.
        offsets.push_back(uint32_t(b.size()));
        b.append(block.data);
    }
    Set32(b, 10, uint32_t(b.size()));
    Put32(b, uint32_t(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The leading zero byte of each 17-byte record, which the parser skips.
        b.append('\0');
        Put32(b, offsets[i]);
        Put32(b, blocks[i].address);
        Put32(b, uint32_t(blocks[i].data.size()));
        Put32(b, blocks[i].checksum);
    }
    Set32(b, 14, uint32_t(b.size()));
    Put32(b, uint32_t(executions.size()));
    for (uint32_t e : executions)
        Put32(b, e);
    return b;
}

QByteArray TFirmwareImageLayout::WithCrc(QByteArray body)
{
    uint16_t crc = 0;
    for (char c : body)
        crc = Crc16KermitUpdate(crc, uint8_t(c));
    body.append(char(crc & 0xFF));
    body.append(char(crc >> 8));
    return body;
}

uint32_t TFirmwareImageLayout::BlockChecksum(const QByteArray &data)
{
    return Crc32(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
}

} // namespace vrs
