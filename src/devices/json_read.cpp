/*
 * Converts members of a loaded JSON tree to the types the models hold, accepting booleans, numbers
 * and numeric texts in one another's place. The To* functions report failure only by returning an
 * empty optional. The Read* functions return an empty optional for a missing member. For a present
 * member that cannot be converted, they throw ELoadError through FailLoad, naming the key or label
 * and a shortened form of the value.
 */
#include "devices/json_read.h"

#include "config/json.h"

#include <cmath>

namespace vrs {

namespace {

QString NameOf(const QString &key, const QString &label)
{
    return label.isEmpty() ? key : label;
}

[[noreturn]] void FailConversion(const QString &name, const TJsonValue &value,
                                 const QString &what)
{
    FailLoad(QStringLiteral("значение %1 ключа \"%2\" не является %3")
                 .arg(DescribeValue(value), name, what));
}

[[noreturn]] void FailContainer(const QString &name, const TJsonValue &value,
                                const QString &what)
{
    FailLoad(QStringLiteral("ключ \"%1\" должен содержать %2, а содержит %3")
                 .arg(name, what, DescribeValue(value)));
}

// Whole numbers a device or a file may carry; beyond this the conversion to a
// 64-bit integer is not defined.
constexpr double kIntegerLimit = 9.2e18;

// NaN and infinities fail. nearbyint follows the current rounding mode, which defaults to nearest
// with ties to even: 2.5 gives 2 and 3.5 gives 4. Values beyond ±9.2e18, just inside the qint64
// range, also fail, so the cast stays defined.
std::optional<qint64> IntegerOfDouble(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double r = std::nearbyint(d);
    if (r > kIntegerLimit || r < -kIntegerLimit)
        return std::nullopt;
    return qint64(r);
}

std::optional<qint64> IntegerOfText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (ok)
        return IntegerOfDouble(d);
    return std::nullopt;
}

} // namespace

void FailLoad(const QString &detail)
{
    throw ELoadError(QStringLiteral("Некорректная конфигурация: ") + detail);
}

QString DescribeValue(const TJsonValue &value)
{
    constexpr int kMaxChars = 60;
    QString text = QString::fromUtf8(PrintCompact(value));
    // Cuts at 60 UTF-16 units and marks the cut with an ellipsis, so a large array or object
    // cannot flood the message.
    if (text.size() > kMaxChars)
        text = text.left(kMaxChars) + QStringLiteral("…");
    return text;
}

std::optional<bool> ToBool(const TJsonValue &value)
{
    switch (value.type()) {
    case TJsonValue::Type::Bool:
        return value.boolValue();
    case TJsonValue::Type::Number:
        // NaN counts as neither true nor false, so it fails instead of reading as non-zero.
        if (std::isnan(value.number()))
            break;
        return value.number() != 0;
    case TJsonValue::Type::String: {
        const QString t = value.string().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        // Numeric texts such as "0" or "1.5" follow the number rule; a text like "yes" fails.
        if (ok && !std::isnan(d))
            return d != 0;
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

std::optional<qint64> ToInteger(const TJsonValue &value)
{
    switch (value.type()) {
    case TJsonValue::Type::Bool:
        return value.boolValue() ? 1 : 0;
    case TJsonValue::Type::Number:
        return IntegerOfDouble(value.number());
    case TJsonValue::Type::String:
        return IntegerOfText(value.string());
    default:
        return std::nullopt;
    }
}

std::optional<QString> ToText(const TJsonValue &value)
{
    switch (value.type()) {
    case TJsonValue::Type::String:
        return value.string();
    case TJsonValue::Type::Number:
        return QString::fromUtf8(PrintCompact(value));
    case TJsonValue::Type::Bool:
        // Booleans give capitalised "True" and "False", unlike the JSON spelling.
        return value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return std::nullopt;
    }
}

namespace {

template <typename T>
std::optional<T> ReadConverted(const TJsonValue &object, const QString &key, const QString &label,
                               std::optional<T> (*convert)(const TJsonValue &), const QString &what)
{
    const TJsonValue *v = object.find(key);
    if (!v)
        return std::nullopt;
    std::optional<T> converted = convert(*v);
    // A present but unconvertible member throws instead of reading as missing, so the caller
    // cannot mistake a wrong value for an absent one.
    if (!converted)
        FailConversion(NameOf(key, label), *v, what);
    return converted;
}

} // namespace

std::optional<bool> ReadBool(const TJsonValue &object, const QString &key, const QString &label)
{
    return ReadConverted(object, key, label, ToBool, QStringLiteral("логическим"));
}

std::optional<qint64> ReadInteger(const TJsonValue &object, const QString &key, const QString &label)
{
    return ReadConverted(object, key, label, ToInteger, QStringLiteral("целым числом"));
}

std::optional<QString> ReadText(const TJsonValue &object, const QString &key, const QString &label)
{
    return ReadConverted(object, key, label, ToText, QStringLiteral("строкой"));
}

const TJsonValue *ReadObject(const TJsonValue &object, const QString &key, const QString &label)
{
    const TJsonValue *v = object.find(key);
    // A missing member is returned as nullptr without error; only a present value of another type
    // throws.
    if (v && !v->isObject())
        FailContainer(NameOf(key, label), *v, QStringLiteral("объект"));
    return v;
}

const TJsonValue *ReadList(const TJsonValue &object, const QString &key, const QString &label)
{
    const TJsonValue *v = object.find(key);
    if (v && !v->isArray())
        FailContainer(NameOf(key, label), *v, QStringLiteral("список"));
    return v;
}

} // namespace vrs
