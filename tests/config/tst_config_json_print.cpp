/*
 * Checks the two JSON printers, PrintReadable and PrintCompact, against exact bytes. The readable
 * layout puts each member or element on its own line. It indents with one tab per nesting level,
 * ends lines with CR LF and puts one space after each colon. The compact layout has no whitespace
 * at all. Each `_data` slot fills a table of rows, and the slot of the same name fetches each row
 * and compares both layouts. The string rows show that the quote, the backslash and controls below
 * 0x20 are escaped, while other characters stay raw UTF-8. The number rows show a fixed 15-digit
 * general format, with null for values that JSON cannot hold.
 */
#include "config/json.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace vrs;

class TestJsonPrint : public QObject {
    Q_OBJECT
private slots:
    void readableFileLayout();
    void layouts_data();
    void layouts();
    void strings_data();
    void strings();
    void numbers_data();
    void numbers();
};

// The ZMT document as a configuration file holds it, byte for byte.
void TestJsonPrint::readableFileLayout()
{
    // The members are added in an order that is not alphabetical, so the expected text also shows
    // that printing follows insertion order.
    TJsonValue zmt = TJsonValue::object();
    zmt.add("en", true);
    zmt.add("name", "");
    zmt.add("id", 1);
    zmt.add("app_id", 1);
    zmt.add("psw", "");
    zmt.add("psw_def", false);
    TJsonValue root = TJsonValue::object();
    root.add("whmeter", zmt);

    // Nothing follows the final brace: the readable text ends at the closing brace, with no CR LF.
    const QByteArray expected = "{\r\n"
                                "\t\"whmeter\": {\r\n"
                                "\t\t\"en\": true,\r\n"
                                "\t\t\"name\": \"\",\r\n"
                                "\t\t\"id\": 1,\r\n"
                                "\t\t\"app_id\": 1,\r\n"
                                "\t\t\"psw\": \"\",\r\n"
                                "\t\t\"psw_def\": false\r\n"
                                "\t}\r\n"
                                "}";
    QCOMPARE(PrintReadable(root), expected);
    // The same tree in compact form has no spaces after colons or commas and no line breaks.
    QCOMPARE(PrintCompact(root),
             QByteArray(R"({"whmeter":{"en":true,"name":"","id":1,"app_id":1,"psw":"","psw_def":false}})"));
}

void TestJsonPrint::layouts_data()
{
    QTest::addColumn<TJsonValue>("value");
    QTest::addColumn<QByteArray>("readable");
    QTest::addColumn<QByteArray>("compact");

    // Empty containers print as a bare pair of brackets even in the readable layout, with no inner
    // line break.
    QTest::addRow("empty object") << TJsonValue::object() << QByteArray("{}") << QByteArray("{}");
    QTest::addRow("empty list") << TJsonValue::array() << QByteArray("[]") << QByteArray("[]");
    // A scalar at the root is allowed and prints alone in both layouts; a default-constructed
    // value prints as null.
    QTest::addRow("scalar root") << TJsonValue(1) << QByteArray("1") << QByteArray("1");
    QTest::addRow("null") << TJsonValue() << QByteArray("null") << QByteArray("null");

    TJsonValue list = TJsonValue::array();
    list.append(1);
    // An empty object inside a list stays on one line as {}, while its non-empty siblings spread
    // over lines at one more tab.
    list.append(TJsonValue::object());
    TJsonValue inner = TJsonValue::object();
    inner.add("a", TJsonValue::array());
    inner.add("b", "x");
    list.append(inner);
    TJsonValue root = TJsonValue::object();
    root.add("list", list);
    // A null member is printed, not dropped.
    root.add("n", TJsonValue());
    QTest::addRow("lists and objects nested")
        << root
        << QByteArray("{\r\n"
                      "\t\"list\": [\r\n"
                      "\t\t1,\r\n"
                      "\t\t{},\r\n"
                      "\t\t{\r\n"
                      "\t\t\t\"a\": [],\r\n"
                      "\t\t\t\"b\": \"x\"\r\n"
                      "\t\t}\r\n"
                      "\t],\r\n"
                      "\t\"n\": null\r\n"
                      "}")
        << QByteArray(R"({"list":[1,{},{"a":[],"b":"x"}],"n":null})");

    // add does not replace an existing key: both k members survive and print in the order they
    // were added.
    TJsonValue dup = TJsonValue::object();
    dup.add("k", 1);
    dup.add("k", 2);
    QTest::addRow("members in insertion order, duplicates kept")
        << dup << QByteArray("{\r\n\t\"k\": 1,\r\n\t\"k\": 2\r\n}") << QByteArray(R"({"k":1,"k":2})");
}

void TestJsonPrint::layouts()
{
    QFETCH(TJsonValue, value);
    QFETCH(QByteArray, readable);
    QFETCH(QByteArray, compact);
    QCOMPARE(PrintReadable(value), readable);
    QCOMPARE(PrintCompact(value), compact);
}

void TestJsonPrint::strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("printed");

    // The solidus may stand unescaped in JSON, and the printer leaves it so.
    QTest::addRow("solidus unescaped") << QStringLiteral("a/b") << QByteArray(R"("a/b")");
    QTest::addRow("quote and backslash") << QStringLiteral("\"\\") << QByteArray(R"("\"\\")");
    QTest::addRow("named controls") << QStringLiteral("\b\t\n\f\r") << QByteArray(R"("\b\t\n\f\r")");
    QTest::addRow("escape as upper-case hex") << QStringLiteral("\x1b") << QByteArray(R"("\u001B")");
    QTest::addRow("other controls") << QString(QChar(0)) + QChar(1) + QChar(0x0B) + QChar(0x1F)
                                    << QByteArray(R"("\u0000\u0001\u000B\u001F")");
    // 0x7F is not below 0x20, so it is written as its raw byte.
    QTest::addRow("DEL unchanged") << QStringLiteral("\x7f") << QByteArray("\"\x7f\"");
    QTest::addRow("Cyrillic raw UTF-8") << QStringLiteral("Ж") << QByteArray("\"\xD0\x96\"");
    QTest::addRow("outside Windows-1251") << QStringLiteral("€ 日本")
                                          << QByteArray("\"\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC\"");
    // A character outside the basic plane, held in QString as two UTF-16 units, becomes one
    // four-byte UTF-8 sequence rather than two escapes.
    QTest::addRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80")
                                    << QByteArray("\"\xF0\x9F\x98\x80\"");
    // An unpaired surrogate becomes a three-byte sequence rather than being dropped or escaped,
    // and the x after it is kept.
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("\"\xEF\xBF\xBDx\"");
}

void TestJsonPrint::strings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, printed);
    QCOMPARE(PrintCompact(TJsonValue(text)), printed);
    TJsonValue root = TJsonValue::object();
    // The text is also used as a member key, so keys go through the same escaping as values.
    root.add(text, text);
    QCOMPARE(PrintCompact(root), "{" + printed + ":" + printed + "}");
}

// General format, 15 significant digits.  Plain notation while the decimal
// exponent lies in [-5, 14]; beyond that "E" with no "+" and no leading zeros.
void TestJsonPrint::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("printed");
    const double inf = std::numeric_limits<double>::infinity();

    QTest::addRow("zero") << 0.0 << QByteArray("0");
    // Negative zero prints without a sign.
    QTest::addRow("negative zero") << -0.0 << QByteArray("0");
    QTest::addRow("integer") << 150.0 << QByteArray("150");
    QTest::addRow("thousand") << 1000.0 << QByteArray("1000");
    QTest::addRow("negative integer") << -42.0 << QByteArray("-42");
    QTest::addRow("fraction") << 0.5 << QByteArray("0.5");
    QTest::addRow("negative fraction") << -12.25 << QByteArray("-12.25");
    QTest::addRow("0.1") << 0.1 << QByteArray("0.1");
    // 0.1 + 0.2 is slightly above 0.3 in double. Rounded to 15 significant digits it becomes
    // 0.300000000000000, and trailing zeros are dropped, leaving 0.3.
    QTest::addRow("rounded sum") << 0.1 + 0.2 << QByteArray("0.3");
    QTest::addRow("one third") << 1.0 / 3 << QByteArray("0.333333333333333");
    // 2/3 is cut at the 15th significant digit, which rounds up to 7.
    QTest::addRow("two thirds") << 2.0 / 3 << QByteArray("0.666666666666667");
    QTest::addRow("15 digits") << 999999999999999.0 << QByteArray("999999999999999");
    QTest::addRow("1E14 plain") << 1e14 << QByteArray("100000000000000");
    // The decimal exponent 15 is past the plain range, so E form is used, and the mantissa's zeros
    // are dropped together with its decimal point.
    QTest::addRow("1E15 exponent") << 1e15 << QByteArray("1E15");
    // Rounding 16 digits to 15 gives 1.23456789012346, and the exponent 15 forces E notation.
    QTest::addRow("16 digits") << 1234567890123456.0 << QByteArray("1.23456789012346E15");
    QTest::addRow("1E20") << 1e20 << QByteArray("1E20");
    QTest::addRow("-2.5E100") << -2.5e100 << QByteArray("-2.5E100");
    QTest::addRow("largest") << 1.7976931348623157e308 << QByteArray("1.79769313486232E308");
    QTest::addRow("fraction 15 digits") << 12345.6789012345 << QByteArray("12345.6789012345");
    // This value rounds at 15 digits to 123456789012346; its exponent is 14, so it stays plain and
    // loses its fraction.
    QTest::addRow("fraction rounded") << 123456789012345.67 << QByteArray("123456789012346");
    QTest::addRow("0.0001 plain") << 0.0001 << QByteArray("0.0001");
    QTest::addRow("0.00012 plain") << 0.00012 << QByteArray("0.00012");
    // Exponent -5 already takes E form, so 0.0001 (exponent -4) is the smallest power of ten
    // printed plain.
    QTest::addRow("1E-5 exponent") << 0.00001 << QByteArray("1E-5");
    QTest::addRow("1.5E-7") << 1.5e-7 << QByteArray("1.5E-7");
    QTest::addRow("-1E-300") << -1e-300 << QByteArray("-1E-300");
    // NaN and both infinities print as null.
    QTest::addRow("NaN has no JSON form") << std::nan("") << QByteArray("null");
    QTest::addRow("infinity has no JSON form") << inf << QByteArray("null");
    QTest::addRow("minus infinity") << -inf << QByteArray("null");
}

void TestJsonPrint::numbers()
{
    QFETCH(double, value);
    QFETCH(QByteArray, printed);
    // Both layouts are checked, because a scalar root prints the same in each.
    QCOMPARE(PrintCompact(TJsonValue(value)), printed);
    QCOMPARE(PrintReadable(TJsonValue(value)), printed);
}

QTEST_APPLESS_MAIN(TestJsonPrint)
#include "tst_config_json_print.moc"
