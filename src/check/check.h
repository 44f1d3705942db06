#pragma once

#include "check/finding.h"
#include "config/json_value.h"

namespace vrs {

// Checks configurations as a whole, beyond what each field takes on its
// own: what would keep a device from reporting in, or make it work
// otherwise than meant.
//
// root: a document's root object as its BuildJSON gives it ({"asudd":
// {...}}), or a device's configuration set (every member of a known type is
// checked).  The findings come in the order of the document's pages; a root
// with no member of a known type has none.  Values of unexpected JSON types
// count as missing, so any object may be given.
TFindings CheckDocument(const TJsonValue &root);

} // namespace vrs
