/*
 * Walks two JSON trees side by side and records one TJsonDifference for each path where they
 * differ, or for each leaf of both trees when equal rows are asked for. TDiffer::Compare looks at
 * the pair of values at a path. Two objects go to CompareObjects, two lists go to CompareArrays,
 * and anything else is compared whole. A value on one side only is spelt out leaf by leaf, with
 * the other side empty. Rows pile up in TDiffer::out in visiting order and DiffJson moves them
 * out; DiffValueText and DiffLine turn a row into display text.
 */
#include "json_diff.h"

#include "json.h"
#include "json_path.h"

#include <QSet>

#include <algorithm>

namespace vrs {

namespace {

bool IsContainer(const TJsonValue &v)
{
    return v.isObject() || v.isArray();
}

// An empty object or list has no leaves, so one present on a single side is reported as a row of
// its own rather than vanishing.
bool IsEmptyContainer(const TJsonValue &v)
{
    return IsContainer(v) && v.size() == 0;
}

class TDiffer {
public:
    explicit TDiffer(bool withEqual) : FWithEqual(withEqual) {}
    std::vector<TJsonDifference> out;

    void Compare(const QString &path, const TJsonValue *left, const TJsonValue *right)
    {
        if (left && right) {
            // Mismatched kinds, such as an object against a number, fall through to the
            // whole-value test and give one row holding both sides whole.
            if (left->isObject() && right->isObject())
                CompareObjects(path, *left, *right);
            else if (left->isArray() && right->isArray())
                CompareArrays(path, *left, *right);
            else if (*left != *right)
                Add(path, left, right);
            else if (FWithEqual)
                Add(path, left, right, true);
            return;
        }
        // One side only: a container with content is spelt out leaf by leaf.
        const TJsonValue *present = left ? left : right;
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
                const TJsonValue *v = &present->items()[i];
                // The child goes on the side that held the container and null goes on the other,
                // so each leaf row keeps the side it came from.
                Compare(JsonMemberPath(path, key), left ? v : nullptr, right ? v : nullptr);
            }
        } else {
            for (size_t i = 0; i < present->size(); ++i) {
                const TJsonValue *v = &present->items()[i];
                Compare(JsonElementPath(path, i), left ? v : nullptr, right ? v : nullptr);
            }
        }
    }

private:
    void Add(const QString &path, const TJsonValue *left, const TJsonValue *right, bool same = false)
    {
        TJsonDifference d;
        d.path = path;
        d.same = same;
        if (left)
            d.left = *left;
        if (right)
            d.right = *right;
        out.push_back(std::move(d));
    }

    void CompareObjects(const QString &path, const TJsonValue &left, const TJsonValue &right)
    {
        // The member loops below add nothing for two empty objects, so with withEqual they get one
        // row marked same and stay visible.
        if (FWithEqual && left.size() == 0 && right.size() == 0) {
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
        // This loop shares seen with the first one, so it visits only the keys the left lacks,
        // after all of the left's keys.
        for (size_t i = 0; i < right.size(); ++i) {
            const QString &key = right.keys()[i];
            if (seen.contains(key))
                continue;
            seen.insert(key);
            Compare(JsonMemberPath(path, key), nullptr, &right.items()[i]);
        }
    }

    void CompareArrays(const QString &path, const TJsonValue &left, const TJsonValue &right)
    {
        if (FWithEqual && left.size() == 0 && right.size() == 0) {
            Add(path, &left, &right, true);
            return;
        }
        // Elements are paired by index and the longer list's extras are one-sided: [1,2] against
        // [1] gives the single row "[1]: 2 -> (нет)".
        const size_t n = std::max(left.size(), right.size());
        for (size_t i = 0; i < n; ++i)
            Compare(JsonElementPath(path, i), i < left.size() ? &left.items()[i] : nullptr,
                    i < right.size() ? &right.items()[i] : nullptr);
    }

    bool FWithEqual;
};

} // namespace

std::vector<TJsonDifference> DiffJson(const TJsonValue &left, const TJsonValue &right, bool withEqual)
{
    TDiffer differ(withEqual);
    differ.Compare(QString(), &left, &right);
    return std::move(differ.out);
}

QString DiffValueText(const std::optional<TJsonValue> &value)
{
    return value ? QString::fromUtf8(PrintCompact(*value)) : QStringLiteral("(нет)");
}

QString DiffLine(const TJsonDifference &difference)
{
    // An empty path means the roots themselves differ, for instance two different numbers compared
    // at the top.
    const QString path = difference.path.isEmpty() ? QStringLiteral("(корень)") : difference.path;
    return path + QStringLiteral(": ") + DiffValueText(difference.left) + QStringLiteral(" -> ")
        + DiffValueText(difference.right);
}

} // namespace vrs
