#pragma once

#include "check/rule_support.h"

namespace vrs::check {

// The rules of an NTRV-3 configuration, over its "ntrv" object: the wiring
// of its ports, and the Ethernet and server settings it has ("eth" and
// "server" present, as the device takes them; a window whose switch is off
// leaves the object out of what it checks).
void CheckNtrv(const TJsonValue &ntrv, TFindings &out);

} // namespace vrs::check
