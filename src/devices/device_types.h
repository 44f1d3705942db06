#pragma once

#include "config/json_value.h"
#include "devices/device_descriptor.h"

#include <deque>

namespace vrs {

// Every device type the program knows, in the order files are recognised
// by: the built-in ones (VRS, PLM-3, NTRV-3, ZMT), then those registered.
// Entries keep their addresses while the program runs.
const std::deque<TDeviceDescriptor> &DeviceTypes();
// Adds a type after the others; an entry with the code of one already known
// replaces it in place.
void RegisterDeviceType(const TDeviceDescriptor &type);

// The type of a code, of a root key, of an Id ("PLM"); nullptr when there is
// none.
const TDeviceDescriptor *FindDeviceType(TDeviceType code);
const TDeviceDescriptor *FindDeviceTypeByKey(const QString &rootKey);
const TDeviceDescriptor *FindDeviceTypeById(const QString &id);

// The document type of a root object: the first type, in the order above,
// whose root key it holds, looking only from the key of `start` on (NTRV
// starts at "ntrv", ZMT at "whmeter", a type without files at the first
// key).  dtNone when there is none.
TDeviceType RecognizeDeviceType(const TJsonValue &root, TDeviceType start = dtNone);
// "asudd", "ntrv" or "whmeter"; empty for types that have no files.
QString RootKeyOf(TDeviceType type);
// Every type that has documents, each as `name` gives it, listed the way
// messages and help texts list them: "ПЛМ-3, НТРВ-3 или ЗМТ" with the
// default separators, "plm|ntrv|zmt" with "|" for both.
QString ListDocumentTypes(const std::function<QString(const TDeviceDescriptor &)> &name,
                          const QString &separator = QStringLiteral(", "),
                          const QString &last = QStringLiteral(" или "));
// Their titles so listed: "ПЛМ-3, НТРВ-3 или ЗМТ".
QString DocumentTypeTitles();

} // namespace vrs
