#pragma once

// The rule tables of the check tests: a document is a clean base with a few
// values changed, and findings are compared as "rule level path" lines.

#include "check/check.h"
#include "config/json.h"
#include "config/json_path.h"

#include <QStringList>
#include <QtTest>

namespace checktest {

// "asudd.eth.ip=10.0.0.5" sets a value (JSON, or a bare text as a string);
// "-asudd.eth" removes a member.  A path that leads nowhere fails the test.
inline bool Edit(vrs::TJsonValue &root, const QString &edit)
{
    const bool remove = edit.startsWith(QLatin1Char('-'));
    const qsizetype equals = edit.indexOf(QLatin1Char('='));
    const QString path = remove ? edit.mid(1) : edit.left(equals);
    const std::optional<std::vector<vrs::TJsonPathStep>> steps = vrs::ParseJsonPath(path);
    if (!steps || steps->empty() || (!remove && equals < 0))
        return false;
    vrs::TJsonValue *at = &root;
    for (size_t i = 0; i + 1 < steps->size(); ++i) {
        const vrs::TJsonPathStep &step = (*steps)[i];
        if (step.IsIndex())
            at = at->isArray() && size_t(step.index) < at->size() ? &at->items()[size_t(step.index)] : nullptr;
        else
            at = at->isObject() ? at->find(step.key) : nullptr;
        if (!at)
            return false;
    }
    const vrs::TJsonPathStep &last = steps->back();
    if (remove)
        return !last.IsIndex() && at->remove(last.key);
    const QByteArray text = edit.mid(equals + 1).toUtf8();
    const std::optional<vrs::TJsonValue> parsed = vrs::ParseWhole(text);
    vrs::TJsonValue value = parsed ? *parsed : vrs::TJsonValue(QString::fromUtf8(text));
    if (!last.IsIndex()) {
        if (!at->isObject() || !at->find(last.key))
            return false;
        at->set(last.key, std::move(value));
        return true;
    }
    if (!at->isArray() || size_t(last.index) >= at->size())
        return false;
    at->items()[size_t(last.index)] = std::move(value);
    return true;
}

inline vrs::TJsonValue Document(const char *json)
{
    return *vrs::Parse(QByteArray(json));
}

// "plm.eth.ip-format E asudd.eth.ip", in the order of the findings.
inline QStringList Lines(const vrs::TFindings &findings)
{
    QStringList lines;
    for (const vrs::TFinding &f : findings)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(f.RuleId, f.Level == vrs::TFindingLevel::Error ? QStringLiteral("E") : QStringLiteral("W"),
                          f.Path);
    return lines;
}

// One row: the base with `breaks` gives exactly `expected`; with `mends`
// on top of that it gives nothing.
inline void CheckRow(const char *base, const QStringList &breaks, const QStringList &mends,
                     const QStringList &expected)
{
    vrs::TJsonValue document = Document(base);
    QVERIFY2(vrs::CheckDocument(document).empty(), "the base document has findings of its own");
    for (const QString &edit : breaks)
        QVERIFY2(Edit(document, edit), qPrintable(edit));
    QCOMPARE(Lines(vrs::CheckDocument(document)), expected);
    for (const QString &edit : mends)
        QVERIFY2(Edit(document, edit), qPrintable(edit));
    QCOMPARE(Lines(vrs::CheckDocument(document)), QStringList());
}

// The columns of a rule table.
inline void Columns()
{
    QTest::addColumn<QStringList>("breaks");
    QTest::addColumn<QStringList>("mends");
    QTest::addColumn<QStringList>("expected");
}

} // namespace checktest
