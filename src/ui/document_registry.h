#pragma once

#include "config/device_type.h"
#include "devices/device_model.h"

#include <QString>
#include <functional>

namespace vrs {

class TfmBaseMDI;

// One kind of document the main window can create and open: each window
// library offers one of these, and the program start hands the list to the
// main window.
struct TDocumentType {
    DeviceType Type = dtNone;
    // The window caption, also used where the document type is named.
    QString Caption;
    // The root key of its configuration files ("asudd", "ntrv", "whmeter").
    QString RootKey;
    // Makes a new window whose document's models come from the factory
    // (which gives them the site's defaults).
    std::function<TfmBaseMDI *(ModelFactory factory)> Create;
};

} // namespace vrs
