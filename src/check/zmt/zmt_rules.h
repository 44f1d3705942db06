#pragma once

#include "check/rule_support.h"

namespace vrs::check {

// The rules of a ZMT configuration, over its "whmeter" object; a controller
// switched off is not checked.
void CheckZmt(const TJsonValue &whmeter, TFindings &out);

} // namespace vrs::check
