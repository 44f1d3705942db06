#pragma once

#include "devices/device_descriptor.h"

namespace vrs {

// The electricity-meter controller (ZMT) as the program describes it.
TDeviceDescriptor ZmtDeviceType();

} // namespace vrs
