/*
 * Tests DiffJson, which walks two parsed JSON trees and returns one TJsonDifference per differing
 * leaf. It also tests DiffLine, which renders such a difference as "path: left -> right". Objects
 * are matched by key regardless of member order, and lists are matched by index. A value absent on
 * one side shows as (нет), and a whole absent object is spelt out leaf by leaf. An object facing a
 * scalar gives a single row. Each difference keeps both sides as optional values, so callers can
 * tell absent from null, and a third argument also lists equal leaves, flagged with same.
 */
#include "config/json.h"
#include "config/json_diff.h"

#include <QtTest>

using namespace vrs;

class TestJsonDiff : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void sidesKept();
    void listingWithEqualValues();
};

// Both trees as JSON text, the expected difference lines joined by "\n".
void TestJsonDiff::lines_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QString>("expected");

    QTest::addRow("equal") << QByteArray(R"({"a":{"b":1,"c":"x"}})") << QByteArray(R"({"a":{"b":1,"c":"x"}})")
                           << QString();
    QTest::addRow("member order does not count")
        << QByteArray(R"({"a":1,"b":2})") << QByteArray(R"({"b":2,"a":1})") << QString();
    QTest::addRow("nested value") << QByteArray(R"({"asudd":{"gprs":{"apn":"a","user":"u"}}})")
                                  << QByteArray(R"({"asudd":{"gprs":{"apn":"b","user":"u"}}})")
                                  << QStringLiteral(R"(asudd.gprs.apn: "a" -> "b")");
    // Values of different JSON types never compare equal, even when they would print alike; the
    // text side keeps its quotes.
    QTest::addRow("number against text") << QByteArray(R"({"id":1})") << QByteArray(R"({"id":"1"})")
                                         << QStringLiteral(R"(id: 1 -> "1")");
    QTest::addRow("boolean against number") << QByteArray(R"({"en":1})") << QByteArray(R"({"en":true})")
                                            << QStringLiteral("en: 1 -> true");
    // A present null prints as null, while the absent side shows the marker.
    QTest::addRow("missing on the left") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1,"b":null})")
                                         << QStringLiteral("b: (нет) -> null");
    // A string equal to the marker text still prints in quotes, so it cannot be mistaken for an
    // absent value.
    QTest::addRow("missing on the right") << QByteArray(R"({"a":1,"b":"нет"})") << QByteArray(R"({"a":1})")
                                          << QStringLiteral(R"(b: "нет" -> (нет))");
    // One row is produced per leaf of the absent object, and its empty list ids counts as a leaf
    // printed as [].
    QTest::addRow("missing object spelt out leaf by leaf")
        << QByteArray(R"({"whmeter":{"id":1}})")
        << QByteArray(R"({"whmeter":{"id":1},"ntrv":{"en":true,"net":{"ip":"1.2.3.4"},"ids":[]}})")
        << QStringLiteral("ntrv.en: (нет) -> true\n"
                          "ntrv.net.ip: (нет) -> \"1.2.3.4\"\n"
                          "ntrv.ids: (нет) -> []");
    // An object against a scalar is not descended into; the object prints compactly in one row.
    QTest::addRow("object against number is one row")
        << QByteArray(R"({"a":{"b":1}})") << QByteArray(R"({"a":5})") << QStringLiteral(R"(a: {"b":1} -> 5)");
    // Position 2 has no partner on the right, so 3 is reported against the marker.
    QTest::addRow("list elements by index")
        << QByteArray(R"({"ids":[1,2,3]})") << QByteArray(R"({"ids":[1,5]})")
        << QStringLiteral("ids[1]: 2 -> 5\nids[2]: 3 -> (нет)");
    QTest::addRow("list of objects") << QByteArray(R"({"s":[{"ip":"a","port":1}]})")
                                     << QByteArray(R"({"s":[{"ip":"a","port":2},{"ip":"b"}]})")
                                     << QStringLiteral("s[0].port: 1 -> 2\ns[1].ip: (нет) -> \"b\"");
    QTest::addRow("empty object against members")
        << QByteArray(R"({"a":{}})") << QByteArray(R"({"a":{"x":1}})") << QStringLiteral("a.x: (нет) -> 1");
    // Rows follow the left's key order (z is equal, a differs), then right-only keys in the
    // right's order, so y comes last.
    QTest::addRow("right-only members after the left's")
        << QByteArray(R"({"z":1,"a":1})") << QByteArray(R"({"y":2,"a":2,"z":1})")
        << QStringLiteral("a: 1 -> 2\ny: (нет) -> 2");
    // Only the first of repeated keys is compared: k:1 meets k:1, and the second k:2 is ignored.
    QTest::addRow("only the first of repeated keys") << QByteArray(R"({"k":1,"k":2})") << QByteArray(R"({"k":1})")
                                                     << QString();
    // A key containing a dot is written in bracket-and-quote form, so the path stays unambiguous.
    QTest::addRow("key with a dot is quoted") << QByteArray(R"({"a":{"b.c":1}})") << QByteArray(R"({"a":{"b.c":2}})")
                                              << QStringLiteral(R"(a["b.c"]: 1 -> 2)");
    // Scalar roots have no path, so the root marker (корень) stands in its place.
    QTest::addRow("different roots") << QByteArray("1") << QByteArray("2") << QStringLiteral("(корень): 1 -> 2");
    QTest::addRow("Cyrillic text stays readable")
        << QByteArray(R"({"name":"Пост 1"})") << QByteArray(R"({"name":"Пост 2"})")
        << QStringLiteral(R"(name: "Пост 1" -> "Пост 2")");
}

void TestJsonDiff::lines()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QString, expected);
    const std::optional<TJsonValue> l = Parse(left);
    const std::optional<TJsonValue> r = Parse(right);
    QVERIFY(l && r);
    QStringList got;
    for (const TJsonDifference &d : DiffJson(*l, *r))
        got << DiffLine(d);
    QCOMPARE(got.join(QLatin1Char('\n')), expected);
}

// A caller showing both values (a table) gets the values themselves, and
// tells a missing value from a null one.
void TestJsonDiff::sidesKept()
{
    const std::vector<TJsonDifference> d =
        DiffJson(*Parse(R"({"a":null,"b":{"c":[1]}})"), *Parse(R"({"b":{"c":[1,{"x":2}]}})"));
    // Row a has a left holding null and no right. Row b.c[1].x exists only on the right, which
    // shows that an added list element is descended into.
    QCOMPARE(int(d.size()), 2);
    QCOMPARE(d[0].path, QStringLiteral("a"));
    QVERIFY(d[0].left && d[0].left->isNull());
    QVERIFY(!d[0].right);
    QCOMPARE(d[1].path, QStringLiteral("b.c[1].x"));
    QVERIFY(!d[1].left);
    QCOMPARE(d[1].right->number(), 2.0);
}

// Every value of both sides in order, equal ones marked.
void TestJsonDiff::listingWithEqualValues()
{
    // With the third argument true, equal leaves are returned as well. Empty containers count as
    // leaves, so b.d and e each give one row.
    const std::vector<TJsonDifference> rows =
        DiffJson(*Parse(R"({"a":1,"b":{"c":"x","d":[]},"e":{}})"), *Parse(R"({"a":2,"b":{"c":"x","d":[]},"e":{}})"),
                 true);
    QStringList got;
    for (const TJsonDifference &d : rows)
        got << (d.same ? "= " : "! ") + DiffLine(d);
    QCOMPARE(got, QStringList({"! a: 1 -> 2", "= b.c: \"x\" -> \"x\"", "= b.d: [] -> []", "= e: {} -> {}"}));
}

QTEST_GUILESS_MAIN(TestJsonDiff)
#include "tst_json_diff.moc"
