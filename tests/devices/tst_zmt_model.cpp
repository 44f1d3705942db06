/*
 * Tests TZmtModel's JSON round trip. A new model and an edited one are built into a "whmeter"
 * object, printed in readable or compact form, parsed back and loaded into a model that holds
 * other values. Other cases check how LoadJSON converts members of other types, and that a
 * rejected document leaves the model unchanged and gives an exact message. The last case checks
 * that identifiers are edited by row position but read by kind. Each test builds its own fixtures,
 * so no state passes between tests.
 */
#include "config/json.h"
#include "devices/zmt/zmt_model.h"

#include <QtTest>

using namespace vrs;

namespace {

// Stops the whole run with qFatal when a fixture does not parse, so a typo in test data fails
// loudly instead of passing as one of LoadJSON's rejections.
TJsonValue parsed(const char *text)
{
    std::optional<TJsonValue> v = Parse(QByteArray(text));
    if (!v)
        qFatal("fixture does not parse: %s", text);
    return *v;
}

// A document that differs from a new one in every setting.
TZmtModel editedModel()
{
    // Values sit at the edges: 65535 and 0 are the ends of the 16-bit id range, and the name and
    // password carry a quote, tab, backslash and Cyrillic text that must be escaped when printed.
    TZmtModel m;
    m.SetEnabled(false);
    m.SetName(QStringLiteral("Щит №2 \"Север\"\t/1"));
    m.SetOwnId(65535);
    m.SetAppId(0);
    m.SetPassword(QStringLiteral("пароль\\1"));
    m.SetDefaultPassword(true);
    return m;
}

} // namespace

class TestZmtModel : public QObject {
    Q_OBJECT
private slots:
    void newDocumentPrintsTheFileExample();
    void roundTripThroughText_data();
    void roundTripThroughText();
    void emptyObjectClearsAllButIdentifiers();
    void convertsMemberValues_data();
    void convertsMemberValues();
    void rejectsAndKeepsTheDocument_data();
    void rejectsAndKeepsTheDocument();
    void identifierLookupByKind();
};

void TestZmtModel::newDocumentPrintsTheFileExample()
{
    // The readable form uses CRLF line ends and tab indents, and it pins a new model's defaults:
    // en true, both ids 1, empty texts, psw_def false.
    const QByteArray expected =
        "{\r\n"
        "\t\"whmeter\": {\r\n"
        "\t\t\"en\": true,\r\n"
        "\t\t\"name\": \"\",\r\n"
        "\t\t\"id\": 1,\r\n"
        "\t\t\"app_id\": 1,\r\n"
        "\t\t\"psw\": \"\",\r\n"
        "\t\t\"psw_def\": false\r\n"
        "\t}\r\n"
        "}";
    QCOMPARE(PrintReadable(TZmtModel().BuildJSON()), expected);
    // The compact form has no whitespace and escapes the quote, tab and backslash, but leaves
    // Cyrillic and № as raw characters.
    QCOMPARE(PrintCompact(editedModel().BuildJSON()),
             QByteArray("{\"whmeter\":{\"en\":false,\"name\":\"Щит №2 \\\"Север\\\"\\t/1\","
                        "\"id\":65535,\"app_id\":0,\"psw\":\"пароль\\\\1\",\"psw_def\":true}}"));
}

void TestZmtModel::roundTripThroughText_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("readable");
    QTest::addRow("new, readable") << false << true;
    QTest::addRow("edited, readable") << true << true;
    QTest::addRow("edited, compact") << true << false;
}

void TestZmtModel::roundTripThroughText()
{
    QFETCH(bool, edited);
    QFETCH(bool, readable);
    const TZmtModel source = edited ? editedModel() : TZmtModel();
    const QByteArray text = readable ? PrintReadable(source.BuildJSON())
                                     : PrintCompact(source.BuildJSON());
    std::optional<TJsonValue> root = Parse(text);
    QVERIFY(root);

    // Loaded over a document that holds other values, so nothing can pass
    // by merely being left alone.
    TZmtModel target = edited ? TZmtModel() : editedModel();
    QString message;
    QVERIFY2(target.LoadJSON(*root, &message), qPrintable(message));
    // Comparing values first, then text, shows both that every setting came back and that printing
    // the loaded model gives the same bytes.
    QCOMPARE(target.BuildJSON(), source.BuildJSON());
    QCOMPARE(readable ? PrintReadable(target.BuildJSON()) : PrintCompact(target.BuildJSON()),
             text);
}

void TestZmtModel::emptyObjectClearsAllButIdentifiers()
{
    TZmtModel m = editedModel();
    m.SetEnabled(true);
    QString message;
    // An empty settings object resets en, name, psw and psw_def even though the model held true,
    // texts and true, while the asserts below show id and app_id keep 65535 and 0.
    QVERIFY(m.LoadJSON(parsed("{\"whmeter\": {}}"), &message));
    QCOMPARE(m.Enabled(), false);
    QCOMPARE(m.Name(), QString());
    QCOMPARE(m.Password(), QString());
    QCOMPARE(m.DefaultPassword(), false);
    QCOMPARE(m.OwnId(), quint16(65535));
    QCOMPARE(m.AppId(), quint16(0));
}

void TestZmtModel::convertsMemberValues_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QByteArray>("expected");
    // The whole object as written back, so each row shows every setting.
    QTest::addRow("id keeps low 16 bits")
        << QByteArray("\"en\":true,\"id\":65537,\"app_id\":131071")
        << QByteArray("{\"en\":true,\"name\":\"\",\"id\":1,\"app_id\":65535,\"psw\":\"\",\"psw_def\":false}");
    // Together with the row above, this matches wrapping modulo 65536: 65537 gives 1, 131071 gives
    // 65535, -1 gives 65535 and -65536 gives 0.
    QTest::addRow("negative id")
        << QByteArray("\"id\":-1,\"app_id\":-65536")
        << QByteArray("{\"en\":false,\"name\":\"\",\"id\":65535,\"app_id\":0,\"psw\":\"\",\"psw_def\":false}");
    // Half-way values go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::addRow("fractions round to even")
        << QByteArray("\"id\":2.5,\"app_id\":3.5")
        << QByteArray("{\"en\":false,\"name\":\"\",\"id\":2,\"app_id\":4,\"psw\":\"\",\"psw_def\":false}");
    // A nonzero number reads as true and zero as false, and the ids not given keep the 7 and 8 set
    // by the test.
    QTest::addRow("numbers as booleans")
        << QByteArray("\"en\":2,\"psw_def\":0")
        << QByteArray("{\"en\":true,\"name\":\"\",\"id\":7,\"app_id\":8,\"psw\":\"\",\"psw_def\":false}");
    // "TRUE" is read regardless of case, "1" counts as true, " 300 " is trimmed and "1e3" gives
    // 1000.
    QTest::addRow("texts as booleans and numbers")
        << QByteArray("\"en\":\"TRUE\",\"psw_def\":\"1\",\"id\":\" 300 \",\"app_id\":\"1e3\"")
        << QByteArray("{\"en\":true,\"name\":\"\",\"id\":300,\"app_id\":1000,\"psw\":\"\",\"psw_def\":true}");
    // Numbers and booleans turn into their text, so 1.5 becomes "1.5" and true becomes "True".
    QTest::addRow("numbers and booleans as texts")
        << QByteArray("\"name\":1.5,\"psw\":true")
        << QByteArray("{\"en\":false,\"name\":\"1.5\",\"id\":7,\"app_id\":8,\"psw\":\"True\",\"psw_def\":false}");
}

void TestZmtModel::convertsMemberValues()
{
    QFETCH(QByteArray, members);
    QFETCH(QByteArray, expected);
    TZmtModel m;
    // Presetting both ids shows whether a row that leaves them out keeps them.
    m.SetOwnId(7);
    m.SetAppId(8);
    QString message;
    QVERIFY2(m.LoadJSON(parsed("{\"whmeter\":{" + members + "}}"), &message),
             qPrintable(message));
    // Only the inner settings object is printed, so the expected texts leave out the "whmeter"
    // wrapper.
    QCOMPARE(PrintCompact(*m.BuildJSON().find(QStringLiteral("whmeter"))), expected);
}

void TestZmtModel::rejectsAndKeepsTheDocument_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QString>("message");
    // Without a "whmeter" object at the root, only the bare message is given, with no detail.
    QTest::addRow("other device type")
        << QByteArray("{\"ntrv\":{\"vrs_count\":1}}") << QStringLiteral("Некорректная конфигурация");
    QTest::addRow("root not an object")
        << QByteArray("[{\"whmeter\":{}}]") << QStringLiteral("Некорректная конфигурация");
    QTest::addRow("settings not an object")
        << QByteArray("{\"whmeter\":5}")
        << QStringLiteral("Некорректная конфигурация: ключ \"whmeter\" должен содержать объект, а содержит 5");
    // The bad member comes after good ones: they must not be taken either.
    QTest::addRow("id not a number")
        << QByteArray("{\"whmeter\":{\"en\":false,\"name\":\"X\",\"id\":\"abc\"}}")
        << QStringLiteral("Некорректная конфигурация: значение \"abc\" ключа \"id\" не является целым числом");
    // 1e300 is a number but has no integer value in range, and the message prints it as 1E300.
    QTest::addRow("huge id")
        << QByteArray("{\"whmeter\":{\"id\":1e300}}")
        << QStringLiteral("Некорректная конфигурация: значение 1E300 ключа \"id\" не является целым числом");
    QTest::addRow("en null")
        << QByteArray("{\"whmeter\":{\"en\":null}}")
        << QStringLiteral("Некорректная конфигурация: значение null ключа \"en\" не является логическим");
    QTest::addRow("psw_def text")
        << QByteArray("{\"whmeter\":{\"psw_def\":\"да\"}}")
        << QStringLiteral("Некорректная конфигурация: значение \"да\" ключа \"psw_def\" не является логическим");
    QTest::addRow("name object")
        << QByteArray("{\"whmeter\":{\"name\":{\"a\":1}}}")
        << QStringLiteral("Некорректная конфигурация: значение {\"a\":1} ключа \"name\" не является строкой");
    // psw is a valid member placed before the bad one, so its "x" must not be taken either.
    QTest::addRow("app_id list")
        << QByteArray("{\"whmeter\":{\"psw\":\"x\",\"app_id\":[1]}}")
        << QStringLiteral("Некорректная конфигурация: значение [1] ключа \"app_id\" не является целым числом");
}

void TestZmtModel::rejectsAndKeepsTheDocument()
{
    QFETCH(QByteArray, root);
    QFETCH(QString, message);
    TZmtModel m = editedModel();
    const TJsonValue before = m.BuildJSON();
    // Starts from a known text, so the compare below proves LoadJSON wrote the message.
    QString actual = QStringLiteral("unset");
    QVERIFY(!m.LoadJSON(parsed(root.constData()), &actual));
    QCOMPARE(actual, message);
    // The unchanged output shows a rejected load takes no member at all.
    QCOMPARE(m.BuildJSON(), before);
}

void TestZmtModel::identifierLookupByKind()
{
    TZmtModel m;
    // There are two rows: row 0 is of kind zikOwnId, and row 1 is named "ЗМТ".
    QCOMPARE(m.Identifiers().size(), size_t(2));
    QCOMPARE(m.Identifiers()[0].kind, quint8(zikOwnId));
    QCOMPARE(m.Identifiers()[1].name, QStringLiteral("ЗМТ"));
    // The window edits by tree position; the schema reads by kind.
    m.SetIdentifierValue(1, 255);
    m.SetIdentifierValue(2, 9); // no such row: ignored
    QCOMPARE(m.AppId(), quint16(255));
    // HexText gives uppercase hex digits with no prefix, so 255 is "FF".
    QCOMPARE(TZmtModel::HexText(m.AppId()), QStringLiteral("FF"));
    QCOMPARE(m.BuildJSON().find(QStringLiteral("whmeter"))->find(QStringLiteral("app_id"))->number(), 255.0);
}

QTEST_GUILESS_MAIN(TestZmtModel)
#include "tst_zmt_model.moc"
