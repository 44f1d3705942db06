/*
 * Holds the shared helpers of the rules. They read members of a TJsonValue without assuming their
 * types: each helper falls back to nullptr, an empty list, false, nothing or an empty text when a
 * member is missing or of another kind. They also build finding paths in the diff's notation and
 * append findings.
 */
#include "check/rule_support.h"

#include "config/json_path.h"

#include <cmath>

namespace vrs::check {

void Report(TFindings &out, const TRule &rule, const QString &path, const TPlace &place, const QString &message)
{
    Report(out, QLatin1String(rule.Id), rule.Level, path, place, message);
}

void Report(TFindings &out, const QString &ruleId, TFindingLevel level, const QString &path, const TPlace &place,
            const QString &message)
{
    out.push_back({ruleId, level, path, place.Page, place.Field, message});
}

const TJsonValue *Member(const TJsonValue &object, const char *key)
{
    return object.isObject() ? object.find(QLatin1String(key)) : nullptr;
}

const TJsonValue *ObjectMember(const TJsonValue &object, const char *key)
{
    const TJsonValue *member = Member(object, key);
    return member && member->isObject() ? member : nullptr;
}

const std::vector<TJsonValue> &ListMember(const TJsonValue &object, const char *key)
{
    // A static empty vector, so the returned reference stays valid after the call.
    static const std::vector<TJsonValue> none;
    const TJsonValue *member = Member(object, key);
    return member && member->isArray() ? member->items() : none;
}

bool Flag(const TJsonValue &object, const char *key)
{
    const TJsonValue *member = Member(object, key);
    if (!member)
        return false;
    if (member->isBool())
        return member->boolValue();
    // Strings, lists and objects count as off.
    return member->isNumber() && member->number() != 0;
}

std::optional<qint64> Integer(const TJsonValue &object, const char *key)
{
    const TJsonValue *member = Member(object, key);
    if (!member || !member->isNumber() || !std::isfinite(member->number()))
        return std::nullopt;
    // Far beyond any value a rule compares with, and safe to convert.
    const double n = std::nearbyint(member->number());
    // For example, 1e20 becomes 9e15 and -1e20 becomes -9e15, so converting to qint64 cannot
    // overflow.
    if (std::fabs(n) > 9e15)
        return n < 0 ? qint64(-9e15) : qint64(9e15);
    return qint64(n);
}

QString Text(const TJsonValue &object, const char *key)
{
    const TJsonValue *member = Member(object, key);
    return member && member->isString() ? member->string() : QString();
}

QString PathOf(const QString &base, const char *key)
{
    return JsonMemberPath(base, QLatin1String(key));
}

QString PathOf(const QString &base, size_t index)
{
    return JsonElementPath(base, index);
}

QString Quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(text);
}

} // namespace vrs::check
