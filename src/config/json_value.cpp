/*
 * Implements the object and array operations of TJsonValue. An object's members live in two
 * parallel vectors: the key in FKeys and the value in FItems at the same index, so every change to
 * an object must update both together. find scans in order and returns the first match, and set is
 * built on find and add. Equality compares keys and values position by position, so two objects
 * holding the same members in a different order are unequal.
 */
#include "json_value.h"

namespace vrs {

const TJsonValue *TJsonValue::find(const QString &key) const
{
    if (FType != Type::Object)
        return nullptr;
    for (size_t i = 0; i < FKeys.size(); ++i)
        if (FKeys[i] == key)
            return &FItems[i];
    return nullptr;
}

TJsonValue *TJsonValue::find(const QString &key)
{
    // Reuses the const search and drops const from its result, since the caller holds a non-const
    // value.
    return const_cast<TJsonValue *>(static_cast<const TJsonValue *>(this)->find(key));
}

TJsonValue &TJsonValue::add(const QString &key, TJsonValue value)
{
    Q_ASSERT(FType == Type::Object);
    FKeys.push_back(key);
    FItems.push_back(std::move(value));
    return FItems.back();
}

TJsonValue &TJsonValue::set(const QString &key, TJsonValue value)
{
    if (TJsonValue *existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    return add(key, std::move(value));
}

bool TJsonValue::remove(const QString &key)
{
    bool removed = false;
    // Walks from the end so that erasing index i shifts only members already examined; for keys a,
    // b, a it erases index 2, then index 0.
    for (size_t i = FKeys.size(); i-- > 0;) {
        if (FKeys[i] == key) {
            FKeys.erase(FKeys.begin() + i);
            FItems.erase(FItems.begin() + i);
            removed = true;
        }
    }
    return removed;
}

TJsonValue &TJsonValue::append(TJsonValue value)
{
    Q_ASSERT(FType == Type::Array);
    FItems.push_back(std::move(value));
    return FItems.back();
}

void TJsonValue::reserve(size_t n)
{
    FItems.reserve(n);
    if (FType == Type::Object)
        FKeys.reserve(n);
}

bool TJsonValue::operator==(const TJsonValue &other) const
{
    if (FType != other.FType)
        return false;
    switch (FType) {
    case Type::Null: return true;
    case Type::Bool: return FBool == other.FBool;
    case Type::Number: return FNumber == other.FNumber;
    case Type::String: return FString == other.FString;
    case Type::Array: return FItems == other.FItems;
    case Type::Object: return FKeys == other.FKeys && FItems == other.FItems;
    }
    return false;
}

} // namespace vrs
