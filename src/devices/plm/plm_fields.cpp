/*
 * Gives typed access to one JSON object's keys. Each getter returns nothing for an absent key and
 * calls FailLoad when the key holds the wrong kind of value. Every TFields carries its path, so
 * messages say where the key sits. Object wraps a nested object with an extended path, and
 * ElementObject does the same for an array element, adding its index. ParseDecimal checks text
 * that should hold a whole number.
 */
#include "devices/plm/plm_fields.h"

#include <limits>

namespace vrs::plmdoc {

void TFields::FailConversion(const QString &key, const TJsonValue &value, const QString &what) const
{
    FailLoad(QStringLiteral("значение %1 ключа \"%2\" не является %3")
             .arg(DescribeValue(value), PathOf(key), what));
}

template <typename T>
std::optional<T> TFields::Converted(const QString &key,
                                   std::optional<T> (*convert)(const TJsonValue &),
                                   const QString &what) const
{
    // An absent key is not an error; callers keep their current value.
    const TJsonValue *v = Find(key);
    if (!v)
        return std::nullopt;
    std::optional<T> value = convert(*v);
    // A present key that fails conversion goes to FailLoad here instead of quietly returning
    // empty.
    if (!value)
        FailConversion(key, *v, what);
    return value;
}

std::optional<bool> TFields::Bool(const QString &key) const
{
    return Converted(key, ToBool, QStringLiteral("логическим значением"));
}

std::optional<qint64> TFields::Integer(const QString &key) const
{
    return Converted(key, ToInteger, QStringLiteral("целым числом"));
}

std::optional<int> TFields::Int32(const QString &key, qint64 offset) const
{
    const std::optional<qint64> n = Integer(key);
    if (!n)
        return std::nullopt;
    // The offset is applied before the range check: 0 with offset -1 gives -1, which is in range,
    // and 2147483648 with -1 fits, but 2147483649 does not.
    const qint64 shifted = *n + offset;
    if (shifted < std::numeric_limits<int>::min() || shifted > std::numeric_limits<int>::max())
        FailLoad(QStringLiteral("значение %1 ключа \"%2\" вне допустимого диапазона")
                 .arg(DescribeValue(*Find(key)), PathOf(key)));
    return int(shifted);
}

std::optional<QString> TFields::Text(const QString &key) const
{
    return Converted(key, ToText, QStringLiteral("текстом"));
}

std::optional<TFields> TFields::Object(const QString &key) const
{
    const TJsonValue *v = Find(key);
    if (!v)
        return std::nullopt;
    if (!v->isObject())
        FailLoad(QStringLiteral("ключ \"%1\" должен содержать объект, а содержит %2")
                 .arg(PathOf(key), DescribeValue(*v)));
    return TFields(*v, PathOf(key));
}

const TJsonValue *TFields::Array(const QString &key) const
{
    const TJsonValue *v = Find(key);
    // An absent key returns null, and a present non-array fails the load, whereas ElementObject
    // skips bad elements.
    if (v && !v->isArray())
        FailLoad(QStringLiteral("ключ \"%1\" должен содержать массив, а содержит %2")
                 .arg(PathOf(key), DescribeValue(*v)));
    return v;
}

std::optional<TFields> ElementObject(const TFields &owner, const QString &key,
                                    const TJsonValue &array, size_t index)
{
    // The caller must pass an index below array.size(); nothing here checks it.
    const TJsonValue &element = array.items()[index];
    if (!element.isObject())
        return std::nullopt;
    // The element's path is the owner's path for `key` plus "[index]", for example "...lanes[2]".
    return TFields(element, QStringLiteral("%1[%2]").arg(owner.PathOf(key)).arg(index));
}

std::optional<qint64> ParseDecimal(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A sign is allowed only first, so "12a", " 12" and "1-2" are rejected; a bare "+" or "-"
        // passes this loop, but toLongLong rejects it.
        const bool sign = i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (!sign && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // Digit strings beyond the qint64 range, such as twenty nines, fail here.
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace vrs::plmdoc
