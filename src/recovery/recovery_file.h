#pragma once

#include "config/device_type.h"
#include "config/json_value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vrs {

// What is kept of one document with unsaved changes, so that a run which
// ends before they are saved does not take them along.
struct TRecoveryRecord {
    TDeviceType Type = dtNone;
    // The file the document belongs to; empty for one that never had a file.
    QString FileName;
    // When the document was last changed.
    QDateTime Changed;
    // The whole root object, as a save would write it.
    TJsonValue Root;
};

// The bytes of a recovery file: a short text header (type, file name, time
// of the change, length and SHA-256 of the content), an empty line, then the
// content exactly as a ".vr5" file of the document would hold it.  The
// header stays readable for whoever looks into the folder; the checksum
// tells a file damaged on disk from a sound one.
QByteArray EncodeRecoveryFile(const TRecoveryRecord &record);

// Reads a recovery file.  False with *problem (a Russian text for the user)
// when it is not one or is damaged; *record then holds whatever the header
// still told (the file name and time are worth showing even so).
bool DecodeRecoveryFile(const QByteArray &bytes, TRecoveryRecord *record, QString *problem);

} // namespace vrs
