/*
 * Converts between the path text written in difference rows and lists of TJsonPathStep, and
 * follows such a list into a tree. JsonMemberPath and JsonElementPath append one step to a path
 * text, and JsonPathText builds a whole text from steps. ParseJsonPath reads a text back into
 * steps, and FindJsonPath walks the steps from a root. Keys that are empty or hold path syntax are
 * written in the quoted ["..."] form, so that ParseJsonPath reads each of them back as one key.
 */
#include "json_path.h"

#include <algorithm>

namespace vrs {

namespace {

bool IsSyntax(QChar c)
{
    return c == u'.' || c == u'[' || c == u']' || c == u'"';
}

// ["name"] from just after the opening quote; false when unterminated.
bool ReadQuotedKey(const QString &path, qsizetype *at, QString *key)
{
    qsizetype i = *at;
    while (i < path.size()) {
        const QChar c = path[i];
        // A backslash takes the next character literally, whatever that character is.
        if (c == u'\\' && i + 1 < path.size()) {
            *key += path[i + 1];
            i += 2;
        } else if (c == u'"') {
            if (i + 1 >= path.size() || path[i + 1] != u']')
                return false;
            *at = i + 2;
            return true;
        } else {
            *key += c;
            ++i;
        }
    }
    return false;
}

} // namespace

// A key that would read as path syntax is written as a quoted element.
QString JsonMemberPath(const QString &base, const QString &key)
{
    // An empty key is quoted too: JsonMemberPath("a", "") gives a[""], which ParseJsonPath reads
    // back as an empty key.
    const bool plain = !key.isEmpty() && std::none_of(key.begin(), key.end(), IsSyntax);
    if (plain)
        return base.isEmpty() ? key : base + QLatin1Char('.') + key;
    QString quoted = key;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled: a"b becomes a\"b.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return base + QStringLiteral("[\"") + quoted + QStringLiteral("\"]");
}

QString JsonElementPath(const QString &base, size_t index)
{
    return base + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString JsonPathText(const std::vector<TJsonPathStep> &steps)
{
    QString text;
    for (const TJsonPathStep &step : steps)
        text = step.IsIndex() ? JsonElementPath(text, size_t(step.index)) : JsonMemberPath(text, step.key);
    return text;
}

QString JoinJsonPath(const QString &base, const QString &relative)
{
    // A relative path that starts with an index joins without a dot: "[0].ip" under "a" gives
    // "a[0].ip".
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('[')))
        return base + relative;
    return base + QLatin1Char('.') + relative;
}

std::optional<std::vector<TJsonPathStep>> ParseJsonPath(const QString &path)
{
    std::vector<TJsonPathStep> steps;
    qsizetype i = 0;
    bool needKey = true;   // at the start and after "."
    while (i < path.size()) {
        const QChar c = path[i];
        if (c == u'[') {
            // An opening bracket right after a dot is refused. At the very start only the quoted
            // form passes, since an index needs a step before it.
            if (needKey && !steps.empty())
                return std::nullopt;   // "a.[0]"
            TJsonPathStep step;
            if (i + 1 < path.size() && path[i + 1] == u'"') {
                i += 2;
                if (!ReadQuotedKey(path, &i, &step.key))
                    return std::nullopt;
            } else {
                const qsizetype close = path.indexOf(u']', i);
                if (close < 0 || steps.empty())
                    return std::nullopt;
                const QString digits = path.mid(i + 1, close - i - 1);
                bool ok = !digits.isEmpty();
                for (QChar d : digits)
                    ok = ok && d.isDigit() && d.unicode() < 128;
                // Only ASCII digits are allowed, and toInt fails on values beyond int, so
                // "[99999999999]" gives nothing.
                step.index = ok ? digits.toInt(&ok) : -1;
                if (!ok)
                    return std::nullopt;
                i = close + 1;
            }
            steps.push_back(step);
            // After a bracket step, a dot or another bracket may follow, but a bare name may not.
            needKey = false;
        } else if (c == u'.') {
            if (needKey)
                return std::nullopt;   // ".a", "a..b"
            needKey = true;
            ++i;
        } else {
            if (!needKey)
                return std::nullopt;   // "a[0]b"
            TJsonPathStep step;
            // A plain name runs up to the next syntax character.
            while (i < path.size() && !IsSyntax(path[i]))
                step.key += path[i++];
            if (step.key.isEmpty())
                return std::nullopt;   // a stray "]" or quote
            steps.push_back(step);
            needKey = false;
        }
    }
    if (needKey)
        return std::nullopt;   // empty, or ends in "."
    return steps;
}

const TJsonValue *FindJsonPath(const TJsonValue &root, const std::vector<TJsonPathStep> &path)
{
    // An empty step list returns the root itself.
    const TJsonValue *at = &root;
    for (const TJsonPathStep &step : path) {
        if (step.IsIndex()) {
            if (!at->isArray() || size_t(step.index) >= at->size())
                return nullptr;
            at = &at->items()[size_t(step.index)];
        } else {
            if (!at->isObject())
                return nullptr;
            at = at->find(step.key);
            if (!at)
                return nullptr;
        }
    }
    return at;
}

} // namespace vrs
