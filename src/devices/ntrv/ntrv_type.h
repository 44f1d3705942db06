#pragma once

#include "devices/device_descriptor.h"

namespace vrs {

// The video-recording controller (NTRV-3) as the program describes it.
TDeviceDescriptor NtrvDeviceType();

} // namespace vrs
