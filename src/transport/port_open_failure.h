#pragma once

#include <QString>

namespace vrs {

// The rule file that the package installs for the VRS-5 USB adapter; named
// in the message that tells a user without access what to do.
inline constexpr const char *kAdapterUdevRule = "60-vrs5-adapter.rules";

// Why an existing port could not be opened, as the text of the error that
// ends the attempt.  The serial library reports "no permission" and "held by
// another program" alike, so the device is asked once more directly: without
// permission the text names the two remedies (the adapter's udev rule or the
// dialout group); held by somebody else it says to wait and try again.
// Anything else keeps the plain "Невозможно открыть порт!".
QString PortOpenFailureText(const QString &devicePath);

} // namespace vrs
