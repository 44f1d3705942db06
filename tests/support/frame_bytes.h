#pragma once

#include "link/frame.h"

#include <QByteArray>

// A whole frame as the link writes it: command, data and CRC.  Tests that use
// it link the link library.
inline QByteArray Frame(uint8_t command, const QByteArray &data = QByteArray())
{
    QByteArray out(data.size() + qsizetype(vrs::kFrameOverhead) + 1, '\0');
    vrs::WriteFrame(reinterpret_cast<uint8_t *>(out.data()), command,
                    reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    return out;
}
