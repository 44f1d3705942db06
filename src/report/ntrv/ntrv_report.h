#pragma once

#include "config/json_value.h"

namespace vrs::report {

class TReportContent;

// An NTRV-3 configuration: the three pages of its window, then the wiring
// diagram.
void AddNtrvValues(const TJsonValue &root, TReportContent &out);
void AddNtrvPictures(const TJsonValue &root, TReportContent &out);

} // namespace vrs::report
