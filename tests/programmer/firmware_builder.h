#pragma once

#include "programmer/firmware_image_layout.h"

#include <QByteArray>
#include <cstdint>

// Builds ".vff" files for tests, with knobs to break each part; Set32 pokes
// at a body before its CRC trailer is added.
struct FirmwareBuilder : vrs::FirmwareImageLayout {
    static void Set32(QByteArray &b, int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    }
};
