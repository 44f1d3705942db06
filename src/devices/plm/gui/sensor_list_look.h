#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace vrs {

// How the direction and BOD lists draw their cells.
namespace sensorlook {

// Names, numbers and distances that are neither missing nor duplicated.
QColor NameBlue();
// A BOD or sensor number some sibling shares.
QColor DuplicateRed();
// "[нет]": a missing name or direction.
QColor MissingGrey();
// Row fills: directions and BODs, and the sensors under a BOD.
QColor TopRowFill();
QColor SensorRowFill();

QString MissingText();  // "[нет]"

// The picture beside a direction some sensor refers to.
QIcon AnchorPicture();

} // namespace sensorlook

} // namespace vrs
