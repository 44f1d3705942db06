#pragma once

#include "programmer/firmware_image_layout.h"

#include <QByteArray>
#include <cstdint>

// Builds ".vff" files for tests, with knobs to break each part; Set32 pokes
// at a body before its CRC trailer is added.
struct FirmwareBuilder : vrs::TFirmwareImageLayout {
    // An image of one block of size patterned bytes at address, with the
    // block's right checksum.
    static QByteArray PatternImage(uint32_t address, int size)
    {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 7) & 0xFF);
        FirmwareBuilder fw;
        fw.blocks.push_back({address, data, BlockChecksum(data)});
        return fw.Build();
    }

    static void Set32(QByteArray &b, int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    }
};
