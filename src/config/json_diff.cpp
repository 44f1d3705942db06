#include "json_diff.h"

#include "json.h"
#include "json_path.h"

#include <QSet>

#include <algorithm>

namespace vrs {

namespace {

bool IsContainer(const JsonValue &v)
{
    return v.isObject() || v.isArray();
}

bool IsEmptyContainer(const JsonValue &v)
{
    return IsContainer(v) && v.size() == 0;
}

class Differ {
public:
    explicit Differ(bool withEqual) : m_withEqual(withEqual) {}
    std::vector<JsonDifference> out;

    void Compare(const QString &path, const JsonValue *left, const JsonValue *right)
    {
        if (left && right) {
            if (left->isObject() && right->isObject())
                CompareObjects(path, *left, *right);
            else if (left->isArray() && right->isArray())
                CompareArrays(path, *left, *right);
            else if (*left != *right)
                Add(path, left, right);
            else if (m_withEqual)
                Add(path, left, right, true);
            return;
        }
        // One side only: a container with content is spelt out leaf by leaf.
        const JsonValue *present = left ? left : right;
        if (!present)
            return;
        if (!IsContainer(*present) || IsEmptyContainer(*present)) {
            Add(path, left, right);
            return;
        }
        if (present->isObject()) {
            QSet<QString> seen;
            for (size_t i = 0; i < present->size(); ++i) {
                const QString &key = present->keys()[i];
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                const JsonValue *v = &present->items()[i];
                Compare(JsonMemberPath(path, key), left ? v : nullptr, right ? v : nullptr);
            }
        } else {
            for (size_t i = 0; i < present->size(); ++i) {
                const JsonValue *v = &present->items()[i];
                Compare(JsonElementPath(path, i), left ? v : nullptr, right ? v : nullptr);
            }
        }
    }

private:
    void Add(const QString &path, const JsonValue *left, const JsonValue *right, bool same = false)
    {
        JsonDifference d;
        d.path = path;
        d.same = same;
        if (left)
            d.left = *left;
        if (right)
            d.right = *right;
        out.push_back(std::move(d));
    }

    void CompareObjects(const QString &path, const JsonValue &left, const JsonValue &right)
    {
        if (m_withEqual && left.size() == 0 && right.size() == 0) {
            Add(path, &left, &right, true);
            return;
        }
        // Two empty objects are equal; one empty and one not differ in the
        // members the other has, row by row below.
        QSet<QString> seen;
        for (size_t i = 0; i < left.size(); ++i) {
            const QString &key = left.keys()[i];
            if (seen.contains(key))
                continue;
            seen.insert(key);
            Compare(JsonMemberPath(path, key), &left.items()[i], right.find(key));
        }
        for (size_t i = 0; i < right.size(); ++i) {
            const QString &key = right.keys()[i];
            if (seen.contains(key))
                continue;
            seen.insert(key);
            Compare(JsonMemberPath(path, key), nullptr, &right.items()[i]);
        }
    }

    void CompareArrays(const QString &path, const JsonValue &left, const JsonValue &right)
    {
        if (m_withEqual && left.size() == 0 && right.size() == 0) {
            Add(path, &left, &right, true);
            return;
        }
        const size_t n = std::max(left.size(), right.size());
        for (size_t i = 0; i < n; ++i)
            Compare(JsonElementPath(path, i), i < left.size() ? &left.items()[i] : nullptr,
                    i < right.size() ? &right.items()[i] : nullptr);
    }

    bool m_withEqual;
};

} // namespace

std::vector<JsonDifference> DiffJson(const JsonValue &left, const JsonValue &right, bool withEqual)
{
    Differ differ(withEqual);
    differ.Compare(QString(), &left, &right);
    return std::move(differ.out);
}

QString DiffValueText(const std::optional<JsonValue> &value)
{
    return value ? QString::fromUtf8(PrintCompact(*value)) : QStringLiteral("(нет)");
}

QString DiffLine(const JsonDifference &difference)
{
    const QString path = difference.path.isEmpty() ? QStringLiteral("(корень)") : difference.path;
    return path + QStringLiteral(": ") + DiffValueText(difference.left) + QStringLiteral(" -> ")
        + DiffValueText(difference.right);
}

} // namespace vrs
