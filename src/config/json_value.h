#pragma once

#include <QString>
#include <vector>

namespace vrs {

// A JSON value tree.  Objects keep their members in the order they were
// added and find a member by exact, case-sensitive key (the first member
// with that key wins).  Strings are Unicode; numbers are doubles.
class TJsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    TJsonValue() = default;
    TJsonValue(bool b) : FType(Type::Bool), FBool(b) {}
    TJsonValue(int n) : FType(Type::Number), FNumber(n) {}
    TJsonValue(unsigned n) : FType(Type::Number), FNumber(n) {}
    TJsonValue(qint64 n) : FType(Type::Number), FNumber(double(n)) {}
    TJsonValue(double n) : FType(Type::Number), FNumber(n) {}
    TJsonValue(const QString &s) : FType(Type::String), FString(s) {}
    TJsonValue(const char *utf8) : FType(Type::String), FString(QString::fromUtf8(utf8)) {}

    static TJsonValue object() { TJsonValue v; v.FType = Type::Object; return v; }
    static TJsonValue array() { TJsonValue v; v.FType = Type::Array; return v; }

    Type type() const { return FType; }
    bool isNull() const { return FType == Type::Null; }
    bool isBool() const { return FType == Type::Bool; }
    bool isNumber() const { return FType == Type::Number; }
    bool isString() const { return FType == Type::String; }
    bool isArray() const { return FType == Type::Array; }
    bool isObject() const { return FType == Type::Object; }

    bool boolValue() const { return FBool; }
    double number() const { return FNumber; }
    const QString &string() const { return FString; }

    // Objects.
    const TJsonValue *find(const QString &key) const;
    TJsonValue *find(const QString &key);
    // Appends a member, even when the key is already there.
    TJsonValue &add(const QString &key, TJsonValue value);
    // Replaces the first member with that key, or appends one.
    TJsonValue &set(const QString &key, TJsonValue value);
    // Removes every member with that key; returns whether there was one.
    bool remove(const QString &key);
    const std::vector<QString> &keys() const { return FKeys; }

    // Arrays; for objects, the member values in order.
    TJsonValue &append(TJsonValue value);
    // Room for n elements or members, so that building a large tree does
    // not reallocate as it grows.
    void reserve(size_t n);
    const std::vector<TJsonValue> &items() const { return FItems; }
    std::vector<TJsonValue> &items() { return FItems; }
    size_t size() const { return FItems.size(); }

    bool operator==(const TJsonValue &other) const;
    bool operator!=(const TJsonValue &other) const { return !(*this == other); }

private:
    Type FType = Type::Null;
    bool FBool = false;
    double FNumber = 0;
    QString FString;
    std::vector<QString> FKeys;     // objects only, parallel to FItems
    std::vector<TJsonValue> FItems;  // array elements or member values
};

} // namespace vrs
