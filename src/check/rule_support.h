#pragma once

#include "check/finding.h"
#include "config/json_value.h"

#include <QString>

#include <optional>
#include <vector>

// What the rules of every device type share: reading a document's members
// without trusting their types, and adding a finding.
namespace vrs::check {

// Where the window shows a value: its page and its field or list row.
struct TPlace {
    QString Page;
    QString Field;
};

void Report(TFindings &out, const TRule &rule, const QString &path, const TPlace &place, const QString &message);
// For rules shared by several device types, whose ids differ by the type.
void Report(TFindings &out, const QString &ruleId, TFindingLevel level, const QString &path, const TPlace &place,
            const QString &message);

// A member of an object; nullptr when it is missing or `object` is no object.
const TJsonValue *Member(const TJsonValue &object, const char *key);
// A member that is an object; nullptr otherwise.
const TJsonValue *ObjectMember(const TJsonValue &object, const char *key);
// The elements of a list member; none when it is missing or no list.
const std::vector<TJsonValue> &ListMember(const TJsonValue &object, const char *key);
// A switch: a boolean, or a number that is not 0; false otherwise.
bool Flag(const TJsonValue &object, const char *key);
// A whole number (a fractional one rounded); nothing when it is no number.
std::optional<qint64> Integer(const TJsonValue &object, const char *key);
// A text; empty when it is missing or no text.
QString Text(const TJsonValue &object, const char *key);

// base + "." + key and base + "[i]", as diff prints them.
QString PathOf(const QString &base, const char *key);
QString PathOf(const QString &base, size_t index);

// «text», for a value typed by the user inside a message.
QString Quoted(const QString &text);

} // namespace vrs::check
