#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace vrs {

// The ".vff" layout as ParseFirmwareImage reads it, for the tools that make
// images (the demo image, test images).  Every field is the caller's, so an
// image that breaks one rule on purpose can be made as easily as a good one.
struct TFirmwareImageLayout {
    struct TBlock {
        uint32_t address;
        QByteArray data;
        uint32_t checksum;   // what the device's verify command compares
    };
    std::vector<TBlock> blocks;
    std::vector<uint32_t> executions;
    uint16_t version = 2;
    QByteArray signature = QByteArray::fromHex("FACE2035");

    // Header, block data, blocks table and executions table, without the
    // CRC trailer.
    QByteArray Body() const;
    QByteArray Build() const { return WithCrc(Body()); }

    // The body followed by its CRC-16 (Kermit), low byte first.
    static QByteArray WithCrc(QByteArray body);
    // The checksum a block's verification expects: CRC-32 of its bytes.
    static uint32_t BlockChecksum(const QByteArray &data);
};

} // namespace vrs
