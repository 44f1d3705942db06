#pragma once

#include "config/json_value.h"
#include "devices/ntrv/ntrv_device.h"

namespace vrs {

// The members of the "ntrv" object, always all of them, in their fixed order.
TJsonValue BuildNtrvObject(const TNtrvDevice &device);

// Applies the "ntrv" object to `device`, which keeps what the object leaves
// out where the schema says so.  Throws ELoadError on a value that cannot be
// taken; `device` may then be half-filled, so callers load into a copy.
void LoadNtrvObject(const TJsonValue &object, TNtrvDevice &device);

} // namespace vrs
