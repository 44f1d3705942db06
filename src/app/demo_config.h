#pragma once

#include <QByteArray>

namespace vrs {

// What the demo device holds at start: a configuration set with a default
// configuration of every device type that has one (PLM-3, NTRV-3, ZMT), in
// the compact layout a device stores.  A read of any type finds its member.
QByteArray DemoConfigurationSet();

} // namespace vrs
