#pragma once

#include "config/json_path.h"
#include "config/json_value.h"

#include <QString>
#include <vector>

namespace vrs::ctl {

// One PATH=VALUE of "vrs5ctl set".
struct TAssignment {
    QString path;                     // as given, for messages
    std::vector<TJsonPathStep> steps;  // empty when the path does not read
    TJsonValue value;
};

// Splits "PATH=VALUE" at the first "=" outside a quoted ["name"] and reads
// VALUE as JSON, or as a string when it is no JSON text ("10.0.0.5",
// "internet").  False when there is no "=".
bool ParseAssignment(const QString &text, TAssignment *out);

// Sets each value in the root object of a configuration, in order, where
// its document type has it, and checks that the result opens as its
// document with every value as it was set.  The rest of the tree stays as
// it was.  All or nothing: on failure *root is unchanged and *error names
// the path that was refused.
bool ApplyAssignments(TJsonValue *root, const std::vector<TAssignment> &assignments, QString *error);

} // namespace vrs::ctl
