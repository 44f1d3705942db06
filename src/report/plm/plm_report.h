#pragma once

#include "config/json_value.h"

namespace vrs::report {

class TReportContent;

// A PLM-3 configuration: the six pages of its window, then the detector
// controller and the two channels as pictures.
void AddPlmValues(const TJsonValue &root, TReportContent &out);
void AddPlmPictures(const TJsonValue &root, TReportContent &out);

// The caption of a direction or of a sensor's direction as the window's
// lists show it: its name, "[нет]" when it has none.
QString PlmNameText(const QString &name);

} // namespace vrs::report
