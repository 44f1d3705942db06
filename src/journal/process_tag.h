#pragma once

#include <QString>

namespace vrs {

// A name of this running program that no later program on the machine
// takes: the boot, the process id and the moment the process started
// ("<boot id>/<pid>/<start>"), so that a process id given out again after
// a restart or to a new program is not mistaken for this one.
QString CurrentProcessTag();

// Whether the program a tag names is still running on this machine.  A tag
// from another boot, or one that cannot be read, names none.
bool ProcessRunning(const QString &tag);

} // namespace vrs
