/*
 * Tests ParseJsonPath, which splits path text of the form DiffLine writes into key and index
 * steps. It also tests JsonPathText, which turns steps back into text, and FindJsonPath, which
 * follows steps through a tree. The parse table gives the expected steps through StepsText, with
 * an empty cell for text that must be rejected. The round-trip test feeds every path that DiffJson
 * produces back through all three functions.
 */
#include "config/json.h"
#include "config/json_diff.h"
#include "config/json_path.h"

#include <QtTest>

using namespace vrs;

namespace {

// Steps written as "key", "#index" and joined by "|", for the table.
QString StepsText(const std::vector<TJsonPathStep> &steps)
{
    QStringList parts;
    for (const TJsonPathStep &s : steps)
        parts << (s.IsIndex() ? QStringLiteral("#%1").arg(s.index) : s.key);
    return parts.join(u'|');
}

} // namespace

class TestJsonPath : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void readsWhatDiffWrites();
};

// steps is empty where the text is no path.
void TestJsonPath::parse_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("steps");
    QTest::addRow("members") << "asudd.eth.ip" << "asudd|eth|ip";
    QTest::addRow("list element") << "ntrv.table[2].d_out" << "ntrv|table|#2|d_out";
    QTest::addRow("element of an element") << "a.b[0][11]" << "a|b|#0|#11";
    QTest::addRow("quoted member") << R"(whmeter["a.b"].c)" << "whmeter|a.b|c";
    // A quoted member may start a path, unlike an index, and the brackets inside the quotes belong
    // to the key.
    QTest::addRow("quoted root") << R"(["x[0]"])" << "x[0]";
    QTest::addRow("escapes in a quoted member") << R"(a["q\"b\\s"])" << "a|q\"b\\s";
    // The empty key leaves an empty last part, but the whole cell is still non-empty, so the row
    // counts as a valid path.
    QTest::addRow("empty quoted member") << R"(a[""])" << "a|";
    QTest::addRow("Cyrillic member") << "a.имя" << "a|имя";

    QTest::addRow("empty") << "" << "";
    QTest::addRow("leading dot") << ".a" << "";
    QTest::addRow("trailing dot") << "a." << "";
    QTest::addRow("two dots") << "a..b" << "";
    QTest::addRow("dot before an index") << "a.[0]" << "";
    // A path cannot begin with an index step.
    QTest::addRow("index at the root") << "[0].a" << "";
    QTest::addRow("negative index") << "a[-1]" << "";
    QTest::addRow("index not a number") << "a[x]" << "";
    QTest::addRow("unclosed index") << "a[1" << "";
    QTest::addRow("unclosed quote") << R"(a["b)" << "";
    QTest::addRow("member glued to an index") << "a[0]b" << "";
    QTest::addRow("stray bracket") << "a]" << "";
}

void TestJsonPath::parse()
{
    QFETCH(QString, path);
    QFETCH(QString, steps);
    const std::optional<std::vector<TJsonPathStep>> parsed = ParseJsonPath(path);
    QCOMPARE(bool(parsed), !steps.isEmpty());
    if (parsed)
        QCOMPARE(StepsText(*parsed), steps);
}

// Every path diff prints leads back to its value, keys with path syntax too.
void TestJsonPath::readsWhatDiffWrites()
{
    const TJsonValue tree = *Parse(R"({"asudd":{"eth":{"ip":"10.0.0.5"},"regs":[{"port":80},[1,{"x":2}]]},
                                      "odd":{"a.b":1,"c[0]":2,"q\"uote":3,"back\\slash":4,"":5,"имя":6}})");
    // Diffing against an empty object reports every leaf as absent on the right, ten in all, each
    // with its value in left.
    const std::vector<TJsonDifference> rows = DiffJson(tree, TJsonValue::object());
    QCOMPARE(rows.size(), size_t(10));
    for (const TJsonDifference &row : rows) {
        const std::optional<std::vector<TJsonPathStep>> steps = ParseJsonPath(row.path);
        QVERIFY2(steps, qPrintable(row.path));
        // Printing the parsed steps must give back the same text, so quoting and escaping of odd
        // keys survives a round trip.
        QCOMPARE(JsonPathText(*steps), row.path);
        const TJsonValue *found = FindJsonPath(tree, *steps);
        QVERIFY2(found && *found == *row.left, qPrintable(row.path));
    }
}

QTEST_GUILESS_MAIN(TestJsonPath)
#include "tst_json_path.moc"
