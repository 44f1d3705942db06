#pragma once

#include "config/json_value.h"

namespace vrs::report {

class TReportContent;

// The detector controller of a PLM-3 configuration as a picture: a card for
// each direction holding the BODs and sensors bound to it, the sensors bound
// to none on a card apart.  One picture per row of cards, so that pages
// break between rows.
void AddDetectorPicture(const TJsonValue &root, TReportContent &out);

} // namespace vrs::report
