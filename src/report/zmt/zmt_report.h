#pragma once

#include "config/json_value.h"

namespace vrs::report {

class TReportContent;

// A ZMT configuration: its window's fields and the identifier tree, which is
// picture enough.
void AddZmtValues(const TJsonValue &root, TReportContent &out);

} // namespace vrs::report
