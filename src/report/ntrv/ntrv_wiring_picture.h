#pragma once

#include "config/json_value.h"

namespace vrs::report {

class TReportContent;

// The wiring diagram of an NTRV-3 configuration: its ports down one side,
// each controller's 32 outputs in columns of eight with their lamp colours
// on the other, a line from every wired port to its output.  Ports and
// outputs without a line are drawn as free.
void AddWiringPicture(const TJsonValue &root, TReportContent &out);

} // namespace vrs::report
