/*
 * Turns the page and group specs of a document type into headings and two-column tables, looking
 * up each value by its dotted path and formatting it with the row's own function. A page's switch
 * passes down into its groups: a switched-off page or group is marked unused and its rows are
 * muted. The other functions are the small readers and formatters that the per-type specs point
 * at, plus the builder of identifier tables with a decimal and a hex column.
 */
#include "report/report_values.h"

#include "config/json.h"
#include "config/json_path.h"

#include <cmath>

namespace vrs::report {

namespace {

QString Unused()
{
    return QStringLiteral("не используется");
}

// With no path the spec is always on. With Presence set, any value at the path turns it on;
// otherwise the value must be true or a nonzero number. A missing value means off.
bool IsOn(const TJsonValue &root, const TSwitch &which)
{
    if (!which.Path)
        return true;
    const TJsonValue *value = ValueAt(root, QString::fromLatin1(which.Path));
    return which.Presence ? value != nullptr : FlagOf(value);
}

// Adds the unit after a space, except for an empty unit or the no-value dash, so a missing value
// never gets a unit after it.
QString WithUnit(const QString &text, const char *unit)
{
    if (!unit || !*unit || text == NoValueText())
        return text;
    return text + QLatin1Char(' ') + QString::fromUtf8(unit);
}

void AddGroup(const TJsonValue &root, const TGroupSpec &group, bool pageOn, TReportContent &out)
{
    const bool on = pageOn && IsOn(root, group.Switch);
    const QString caption = QString::fromUtf8(group.Caption);
    // The unused note goes on the group heading only when the page is on but this group is off;
    // under an off page, the page heading already carries it.
    if (!caption.isEmpty())
        out.GroupHeading(caption, pageOn && !on ? Unused() : QString());
    if (!group.Values.empty()) {
        TTable table;
        // The widths of the caption and value columns are given as fractions, 0.42 and 0.58.
        table.Widths = {0.42, 0.58};
        for (const TValueRow &row : group.Values) {
            const TJsonValue *value = ValueAt(root, QString::fromLatin1(row.Path));
            TTableRow line;
            line.Cells = QStringList{QString::fromUtf8(row.Caption), WithUnit(row.Format(value), row.Unit)};
            line.Muted = !on;
            table.Rows.push_back(std::move(line));
        }
        out.Table(std::move(table));
    }
    // Rows of a list table come from the spec's own builder, so they are muted here after the
    // fact, one by one.
    if (group.List) {
        TTable table = group.List(root);
        if (!on)
            for (TTableRow &row : table.Rows)
                row.Muted = true;
        out.Table(std::move(table));
    }
}

} // namespace

void AddPages(const TJsonValue &root, const std::vector<TPageSpec> &pages, TReportContent &out)
{
    for (const TPageSpec &page : pages) {
        const bool on = IsOn(root, page.Switch);
        const QString caption = QString::fromUtf8(page.Caption);
        if (!caption.isEmpty())
            out.SubHeading(caption, on ? QString() : Unused());
        for (const TGroupSpec &group : page.Groups)
            AddGroup(root, group, on, out);
    }
}

const TJsonValue *ValueAt(const TJsonValue &root, const QString &path)
{
    // A path that fails to parse gives nullptr, just like a path that leads nowhere, so callers
    // cannot tell the two apart.
    const std::optional<std::vector<TJsonPathStep>> steps = ParseJsonPath(path);
    return steps ? FindJsonPath(root, *steps) : nullptr;
}

const TJsonValue *Member(const TJsonValue *object, const char *key)
{
    return object && object->isObject() ? object->find(QLatin1String(key)) : nullptr;
}

const std::vector<TJsonValue> &ElementsOf(const TJsonValue *list)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<TJsonValue> none;
    return list && list->isArray() ? list->items() : none;
}

std::optional<qint64> IntegerOf(const TJsonValue *value)
{
    // Values above 9e15 in magnitude are rejected; that is below 2^53, where a double still holds
    // every whole number, so the cast is exact. nearbyint follows the current rounding mode, by
    // default half to even, so 2.5 gives 2.
    if (!value || !value->isNumber() || !std::isfinite(value->number()) || std::fabs(value->number()) > 9e15)
        return std::nullopt;
    return qint64(std::nearbyint(value->number()));
}

bool FlagOf(const TJsonValue *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->boolValue();
    // Strings and every other type count as false, whatever their text.
    return value->isNumber() && value->number() != 0;
}

QString TextOf(const TJsonValue *value)
{
    if (!value)
        return QString();
    if (value->isString())
        return value->string();
    // A value that is not a string is shown as its compact JSON text rather than dropped.
    return QString::fromUtf8(PrintCompact(*value));
}

QString NoValueText()
{
    return QStringLiteral("—");
}

QString YesText()
{
    return QStringLiteral("Да");
}

QString NoText()
{
    return QStringLiteral("Нет");
}

QString ShowText(const TJsonValue *value)
{
    const QString text = TextOf(value);
    // An empty string shows as the dash, the same as a missing value.
    return text.isEmpty() ? NoValueText() : text;
}

QString ShowNumber(const TJsonValue *value)
{
    // A whole or rounded number prints without a fraction, so 2.7 shows as 3. Anything else falls
    // back to its text.
    if (const std::optional<qint64> n = IntegerOf(value))
        return QString::number(*n);
    return ShowText(value);
}

QString ShowYesNo(const TJsonValue *value)
{
    // Only a missing value gets the dash. A present value of any type reads "Нет" unless FlagOf
    // finds it true.
    if (!value)
        return NoValueText();
    return FlagOf(value) ? YesText() : NoText();
}

QString ShowServerAddress(const TJsonValue *value)
{
    const QString url = TextOf(value);
    // The text before the first colon: "srv:5000" gives "srv", and "5000" gives the dash.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // Without a colon the whole text is the port.
    const QString address = colon < 0 ? QString() : url.left(colon);
    return address.isEmpty() ? NoValueText() : address;
}

QString ShowServerPort(const TJsonValue *value)
{
    const QString url = TextOf(value);
    // indexOf gives -1 without a colon, so mid(0) keeps the whole text. Both "5000" and "srv:5000"
    // give "5000", while "srv:" gives the dash.
    const QString port = url.mid(url.indexOf(QLatin1Char(':')) + 1);
    return port.isEmpty() ? NoValueText() : port;
}

TTable IdentifierTable(const TJsonValue &root, const std::vector<TIdentifierRow> &rows, THexStyle hex)
{
    TTable table;
    table.Columns = QStringList{QStringLiteral("Идентификаторы"), QStringLiteral("Dec"), QStringLiteral("Hex")};
    table.Widths = {0.5, 0.25, 0.25};
    QString group;
    for (const TIdentifierRow &row : rows) {
        const QString rowGroup = QString::fromUtf8(row.Group);
        // A heading row is added whenever the group differs from the previous row's, so rows must
        // be ordered by group. A group that comes back after another gets a second heading. A
        // first row with an empty group gets none, since group starts empty.
        if (rowGroup != group) {
            group = rowGroup;
            TTableRow heading;
            heading.Cells = QStringList{group, QString(), QString()};
            heading.Group = true;
            table.Rows.push_back(std::move(heading));
        }
        const TJsonValue *value = ValueAt(root, QString::fromLatin1(row.Path));
        TTableRow line;
        line.Level = 1;
        const std::optional<qint64> n = IntegerOf(value);
        // Hex keeps only the low 16 bits, so 300 gives 12C and -1 gives FFFF, while Dec shows the
        // full number. TwoDigits pads a single digit, so 5 gives 05.
        const QString hexText = n ? QString::number(quint16(*n), 16).toUpper() : NoValueText();
        line.Cells = QStringList{QString::fromUtf8(row.Label), ShowNumber(value),
                                 hex == THexStyle::TwoDigits && hexText.size() < 2 ? QLatin1Char('0') + hexText
                                                                                   : hexText};
        table.Rows.push_back(std::move(line));
    }
    return table;
}

} // namespace vrs::report
