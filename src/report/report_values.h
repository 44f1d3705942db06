#pragma once

#include "config/json_value.h"
#include "report/report_content.h"

#include <QString>

#include <optional>
#include <vector>

// What the tables of every document type share: values found by their
// paths and shown as the window shows them, pages and groups in the
// window's order.
namespace vrs::report {

// A value's text, from what its path leads to (nullptr: the document has no
// value there).
using TFormat = QString (*)(const TJsonValue *value);

// One value of a window: its caption there, its path as diff prints it
// ("asudd.gprs.apn") and how it is shown.
struct TValueRow {
    const char *Caption;
    const char *Path;
    TFormat Format;
    // After a number ("c", "мин").
    const char *Unit = "";
};

// A list of a window, as a table made from the document's root.
using TListTable = TTable (*)(const TJsonValue &root);

// What shows a page or enables a group: a switch at a path, or, where the
// document has no switch, an object that is there.  No path: always on.
struct TSwitch {
    const char *Path = nullptr;
    bool Presence = false;
};

// A group box, or a sub-page, of a page: its values as rows of a caption
// and a value, then its list.
struct TGroupSpec {
    // Empty: no heading of its own.
    const char *Caption;
    std::vector<TValueRow> Values;
    TListTable List = nullptr;
    TSwitch Switch = {};
};

// A page of a window with its groups, in the window's order.
struct TPageSpec {
    // Empty: a window without pages.
    const char *Caption;
    TSwitch Switch;
    std::vector<TGroupSpec> Groups;
};

// Every page with its values; a page or group that is switched off says
// so, its values in grey.
void AddPages(const TJsonValue &root, const std::vector<TPageSpec> &pages, TReportContent &out);

// The value at a path of the root; nullptr when there is none.
const TJsonValue *ValueAt(const TJsonValue &root, const QString &path);
// The member of an object, or nullptr.
const TJsonValue *Member(const TJsonValue *object, const char *key);
// The elements of a list; none for any other value.
const std::vector<TJsonValue> &ElementsOf(const TJsonValue *list);
// A whole number (a fractional one rounded); nothing for any other value.
std::optional<qint64> IntegerOf(const TJsonValue *value);
// A boolean, or a number that is not 0.
bool FlagOf(const TJsonValue *value);
// A text; a value of another type as its JSON text.
QString TextOf(const TJsonValue *value);

// "—": no value, or an empty text.
QString NoValueText();
QString YesText();
QString NoText();

QString ShowText(const TJsonValue *value);
QString ShowNumber(const TJsonValue *value);
QString ShowYesNo(const TJsonValue *value);
// The server of a channel, kept as "address:port" in one text.
QString ShowServerAddress(const TJsonValue *value);
QString ShowServerPort(const TJsonValue *value);

// A row of an identifier tree: its group, its label and where the
// document keeps the value.
struct TIdentifierRow {
    const char *Group;
    const char *Label;
    const char *Path;
};
enum class THexStyle { Plain, TwoDigits };
// The tree as a table ("Идентификаторы", "Dec", "Hex"), a group row above
// its identifiers.
TTable IdentifierTable(const TJsonValue &root, const std::vector<TIdentifierRow> &rows, THexStyle hex);

} // namespace vrs::report
