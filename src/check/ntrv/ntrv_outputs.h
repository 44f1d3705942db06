#pragma once

#include <QString>

namespace vrs {

// The outputs of a controller an NTRV-3 watches.
constexpr int kNtrvOutputsPerController = 32;

// The name of output n (1…32) of a controller, as the output menu gives it:
// the signal direction's number and the lamp ("1к", "10з"), then the two
// extra greens ("11з", "12з").  Any other number as it is.
QString NtrvOutputName(qint64 n);

} // namespace vrs
