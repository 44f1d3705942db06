#pragma once

#include "json_value.h"

#include <QString>
#include <optional>
#include <vector>

namespace vrs {

// One step of a path into a JSON tree: a member by its key, or a list
// element by its index.
struct TJsonPathStep {
    QString key;
    int index = -1;   // >= 0: a list element, and the key is not used

    bool IsIndex() const { return index >= 0; }
    bool operator==(const TJsonPathStep &other) const { return key == other.key && index == other.index; }
};

// A path as the difference lines write it: a member of base, a list element
// of base, and the whole of a path.
QString JsonMemberPath(const QString &base, const QString &key);
QString JsonElementPath(const QString &base, size_t index);
QString JsonPathText(const std::vector<TJsonPathStep> &steps);
// base followed by a path relative to it ("ip", "[0].ip", or empty).
QString JoinJsonPath(const QString &base, const QString &relative);

// Reads a path as the difference lines write it (json_diff.h): member names
// joined by ".", list elements as "[n]", and a name that holds path syntax
// as ["name"] with \" and \\ escaped: "asudd.eth.ip", "ntrv.table[2].d_out",
// "whmeter[\"a.b\"]".  Nothing when the text is no such path.
std::optional<std::vector<TJsonPathStep>> ParseJsonPath(const QString &path);

// The value a path leads to; nothing when some step is missing (a member
// not there, an index past the end, a step into a value of the wrong kind).
const TJsonValue *FindJsonPath(const TJsonValue &root, const std::vector<TJsonPathStep> &path);

} // namespace vrs
