#pragma once

#include "config/device_type.h"
#include "devices/device_model.h"

#include <QString>
#include <functional>

namespace vrs {

class TfmBaseMDI;

// The window of one kind of document, which the main window can then create
// and open: each window library offers one of these for its device type
// (whose descriptor says everything else), and the program start hands the
// list to the main window.
struct TDocumentType {
    TDeviceType Type = dtNone;
    // The window caption, also used where the document type is named.
    QString Caption;
    // Makes a new window whose document's models come from the factory
    // (which gives them the site's defaults).
    std::function<TfmBaseMDI *(ModelFactory factory)> Create;
};

} // namespace vrs
