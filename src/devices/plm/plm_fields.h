#pragma once

#include "config/json_value.h"
#include "devices/json_read.h"

#include <QString>
#include <optional>

namespace vrs::plmdoc {

// Members of one object of the document, converted by the rules every
// device configuration shares (vrs::ToBool, ToInteger, ToText); messages
// name the member by its path from "asudd".
// Nothing when the member is absent; ELoadError (FailLoad) when it cannot be
// converted.
class TFields {
public:
    TFields(const TJsonValue &object, QString path) : FObject(&object), FPath(std::move(path)) {}

    const QString &Path() const { return FPath; }
    QString PathOf(const QString &key) const { return FPath + QLatin1Char('.') + key; }
    const TJsonValue *Find(const QString &key) const { return FObject->find(key); }

    std::optional<bool> Bool(const QString &key) const;
    std::optional<qint64> Integer(const QString &key) const;
    // An integer that must fit a 32-bit signed field after `offset` is added.
    std::optional<int> Int32(const QString &key, qint64 offset = 0) const;
    std::optional<QString> Text(const QString &key) const;

    // A member that must hold an object (an array); nothing when absent.
    std::optional<TFields> Object(const QString &key) const;
    const TJsonValue *Array(const QString &key) const;

private:
    // Only this class's own readers instantiate it, all in its source file.
    template <typename T>
    std::optional<T> Converted(const QString &key, std::optional<T> (*convert)(const TJsonValue &),
                               const QString &what) const;
    [[noreturn]] void FailConversion(const QString &key, const TJsonValue &value,
                                     const QString &what) const;

    const TJsonValue *FObject;
    QString FPath;
};

// The i-th element of an array member, for reading when it is an object;
// nothing for elements of any other type, which loading skips.
std::optional<TFields> ElementObject(const TFields &owner, const QString &key,
                                    const TJsonValue &array, size_t index);

// A decimal integer written as text: an optional sign and digits only.
std::optional<qint64> ParseDecimal(const QString &text);

} // namespace vrs::plmdoc
