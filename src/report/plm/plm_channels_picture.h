#pragma once

#include "config/json_value.h"

namespace vrs::report {

class TReportContent;

// The two channels of a PLM-3 configuration as a picture: the module, each
// channel (used or not, the priority one marked), its server and the
// registration servers it asks for the server's address.
void AddChannelsPicture(const TJsonValue &root, TReportContent &out);

} // namespace vrs::report
