#pragma once

#include "devices/device_descriptor.h"

namespace vrs {

// The communication module (PLM-3) as the program describes it.  Its
// documents start with the site's registration servers.
TDeviceDescriptor PlmDeviceType();

} // namespace vrs
