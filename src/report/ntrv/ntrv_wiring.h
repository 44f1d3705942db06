#pragma once

#include "config/json_value.h"

#include <QString>

#include <map>

namespace vrs::report {

// The wiring of an NTRV-3 document as the device takes it from the "ntrv"
// object: the counts, and each port's output counted over all controllers
// (controller − 1) × 32 + output − 1.
struct TNtrvWiring {
    int Controllers = 1;
    int Ports = 8;
    // Port (1…64) → output; a later entry of a port wins, as on loading.
    std::map<int, int> Wires;
};

TNtrvWiring NtrvWiringOf(const TJsonValue &ntrv);

// Controller (1…) and output (1…32) of an output counted over all.
inline int NtrvController(int channel)
{
    return channel / 32 + 1;
}
inline int NtrvOutput(int channel)
{
    return channel % 32 + 1;
}

// What the port grid shows for a wired port: the output's name, "(k) " before
// it from two controllers on.  A controller the device does not have is
// named as missing.
QString NtrvWireText(const TNtrvWiring &wiring, int channel);

} // namespace vrs::report
