#pragma once

#include "json_value.h"

#include <QString>
#include <optional>
#include <vector>

namespace vrs {

// One value that differs between two JSON trees, found key by key.  A side
// that has no value at that path holds nothing.
struct TJsonDifference {
    // Member names joined by ".", list elements as "[n]":
    // "asudd.gprs.apn", "whmeter.ids[3]".
    QString path;
    std::optional<TJsonValue> left;
    std::optional<TJsonValue> right;
    // Only in a listing with equal values: both sides hold this value.
    bool same = false;
};

// Every path at which the two trees hold different values, in the order of
// the left tree's members, then members only the right one has.  Member order
// within an object does not count; a member missing on one side does.  A
// missing object or list is given leaf by leaf, so each value present on the
// other side has a row of its own; where the two sides hold different kinds
// of value (an object and a number), the path is one row with both whole.
// Only the first of repeated keys counts, as in every lookup.
// withEqual: every value of both trees, equal ones marked `same`, for a
// table that shows both sides whole.
std::vector<TJsonDifference> DiffJson(const TJsonValue &left, const TJsonValue &right, bool withEqual = false);

// A value as the difference lines show it: its compact JSON, or "(нет)" for
// a side without a value (a string is always quoted, so the two cannot mix).
QString DiffValueText(const std::optional<TJsonValue> &value);
// "path: left -> right".
QString DiffLine(const TJsonDifference &difference);

} // namespace vrs
