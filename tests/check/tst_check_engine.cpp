// What the check shares across device types: reading addresses, taking any
// root, the documents the program makes new, and the texts built from
// findings.
#include "check_table.h"

#include "check/ethernet_rules.h"
#include "devices/device_factory.h"

using namespace checktest;

// Each slot pairs with a _data table except the last two, which build their own findings or
// documents.
class TestCheckEngine : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void masks_data();
    void masks();
    void macAddresses_data();
    void macAddresses();
    void roots_data();
    void roots();
    void newDocuments_data();
    void newDocuments();
    void writeQuestionNamesTheErrors();
    void summary();
};

void TestCheckEngine::addresses_data()
{
    QTest::addColumn<QString>("text");
    // Held as qint64 so that -1 sits beside the full unsigned range, up to 0xFFFFFFFF for
    // 255.255.255.255.
    QTest::addColumn<qint64>("address");   // -1: no address
    QTest::addRow("plain") << "192.168.1.5" << qint64(0xC0A80105);
    QTest::addRow("zeros") << "0.0.0.0" << qint64(0);
    QTest::addRow("ones") << "255.255.255.255" << qint64(0xFFFFFFFF);
    // Leading zeros are read as decimal: "010" is 10 (0x0A), "009" is 9, giving 10.1.0.9.
    QTest::addRow("leading zeros") << "010.001.000.009" << qint64(0x0A010009);
    QTest::addRow("three parts") << "10.0.1" << qint64(-1);
    QTest::addRow("five parts") << "10.0.1.1.1" << qint64(-1);
    QTest::addRow("octet past 255") << "10.0.1.256" << qint64(-1);
    QTest::addRow("empty part") << "10..1.1" << qint64(-1);
    QTest::addRow("sign") << "10.+1.1.1" << qint64(-1);
    QTest::addRow("blank inside") << "10. 1.1.1" << qint64(-1);
    QTest::addRow("host name") << "srv.example" << qint64(-1);
    QTest::addRow("empty") << "" << qint64(-1);
}

void TestCheckEngine::addresses()
{
    QFETCH(QString, text);
    QFETCH(qint64, address);
    const std::optional<quint32> parsed = vrs::check::ParseIPv4Text(text);
    // An empty result maps to -1, so one QCOMPARE covers both accepted and refused text.
    QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), address);
}

void TestCheckEngine::masks_data()
{
    QTest::addColumn<quint32>("mask");
    // Only masks whose ones all precede their zeros have a prefix: 0xFFFFFF01 fails on its low
    // bit, 0x000000FF on ones at the wrong end.
    QTest::addColumn<int>("prefix");   // -1: ones not contiguous
    QTest::addRow("/0") << 0u << 0;
    QTest::addRow("/24") << 0xFFFFFF00u << 24;
    QTest::addRow("/1") << 0x80000000u << 1;
    QTest::addRow("/31") << 0xFFFFFFFEu << 31;
    QTest::addRow("/32") << 0xFFFFFFFFu << 32;
    QTest::addRow("gap") << 0xFF00FF00u << -1;
    QTest::addRow("ones at the end") << 0x000000FFu << -1;
    QTest::addRow("one stray bit") << 0xFFFFFF01u << -1;
}

void TestCheckEngine::masks()
{
    QFETCH(quint32, mask);
    QFETCH(int, prefix);
    // value_or(-1) folds the empty optional into the table's -1.
    QCOMPARE(vrs::check::MaskPrefix(mask).value_or(-1), prefix);
}

void TestCheckEngine::macAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bytes");   // empty: no MAC address
    // Six two-digit hex groups with one separator used throughout, dashes or colons, any letter
    // case, are the accepted forms.
    QTest::addRow("dashes") << "02-1F-A0-33-5C-E9" << "021fa0335ce9";
    QTest::addRow("colons, lower case") << "02:1f:a0:33:5c:e9" << "021fa0335ce9";
    QTest::addRow("mixed separators") << "02-1F:A0-33-5C-E9" << "";
    QTest::addRow("dots") << "02.1F.A0.33.5C.E9" << "";
    QTest::addRow("one digit a group") << "2-1F-A0-33-5C-E9-" << "";
    QTest::addRow("not hexadecimal") << "02-1F-A0-33-5C-G9" << "";
    QTest::addRow("a sign") << "02-1F-A0-33-5C-+9" << "";
    QTest::addRow("seven groups") << "02-1F-A0-33-5C-E9-00" << "";
    QTest::addRow("no separators") << "021FA0335CE9" << "";
}

void TestCheckEngine::macAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, bytes);
    const auto mac = vrs::check::ParseMacText(text);
    // The six parsed bytes are printed as lower-case hex, so "02-1F-A0-33-5C-E9" compares as
    // "021fa0335ce9"; no result gives an empty array, matching an empty column.
    QCOMPARE(mac ? QByteArray(reinterpret_cast<const char *>(mac->data()), 6).toHex() : QByteArray(),
             bytes.toLatin1());
}

void TestCheckEngine::roots_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("expected");
    // A root that is not an object, or one with no known member, yields no findings at all.
    QTest::addRow("no object") << "[1, 2]" << QStringList{};
    QTest::addRow("no known type") << R"({"vrs": {"en": true}})" << QStringList{};
    QTest::addRow("a member that is no object") << R"({"asudd": 5})" << QStringList{};
    // The string "0", the number 5 and "yes" are all ignored, so both channels read as unused and
    // the only finding is that no channel is on.
    QTest::addRow("values of the wrong types count as missing")
        << R"({"asudd": {"id": "0", "gprs": 5, "eth": {"en": "yes"}, "so": {}, "det": [1]}})"
        << QStringList{"plm.channel.none E asudd.eth.en"};
    // The value 1 is taken as true wherever a switch is read.
    QTest::addRow("numbers as switches")
        << R"({"asudd": {"eth": {"en": 1, "prior": 1, "dhcp": 1, "mac": "02-00-00-00-00-01",
                                 "server": {"fix": 1, "url": "h:1"}}}})"
        << QStringList{};
    // The unknown "x" is skipped, and the ntrv finding comes before the whmeter one though whmeter
    // is first in the text.
    QTest::addRow("a device's set: every member")
        << R"({"whmeter": {"en": true, "id": 0, "psw_def": true}, "x": 1, "ntrv": {"server": {"port": 0}}})"
        << QStringList{"ntrv.server.port-zero E ntrv.server.port", "zmt.id.zero E whmeter.id"};
}

void TestCheckEngine::roots()
{
    QFETCH(QString, root);
    QFETCH(QStringList, expected);
    QCOMPARE(Lines(vrs::CheckDocument(Document(root.toUtf8().constData()))), expected);
}

// What a document the program makes new still needs before it can go into
// a device.  An NTRV document always carries its Ethernet settings, and a
// device takes them as switched on: the blank addresses are errors.
void TestCheckEngine::newDocuments_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("PLM-3") << int(vrs::dtPLM) << QStringList{"plm.channel.none E asudd.eth.en"};
    QTest::addRow("NTRV-3") << int(vrs::dtNTRV)
                            << QStringList{"ntrv.eth.mac-zero E ntrv.eth.mac", "ntrv.eth.ip-format E ntrv.eth.ip",
                                           "ntrv.eth.gateway-format E ntrv.eth.gate"};
    QTest::addRow("ZMT") << int(vrs::dtZMT) << QStringList{"zmt.password.empty W whmeter.psw"};
}

void TestCheckEngine::newDocuments()
{
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    // Each model is built with empty site defaults, and its BuildJSON output goes straight to the
    // check.
    const auto model = vrs::CreateDeviceModel(vrs::TDeviceType(type), vrs::TSiteDefaults{});
    QCOMPARE(Lines(vrs::CheckDocument(model->BuildJSON())), expected);
}

void TestCheckEngine::writeQuestionNamesTheErrors()
{
    vrs::TFindings findings;
    // One warning and twelve errors: the question counts only errors (12) and leaves the warning
    // out.
    findings.push_back({"plm.prior.none", vrs::TFindingLevel::Warning, "asudd.eth.prior", "Общие",
                        "Приоритетный протокол", "Не выбран"});
    for (int i = 1; i <= 12; ++i)
        findings.push_back({"plm.det.bod-number-range", vrs::TFindingLevel::Error,
                            QStringLiteral("asudd.det.bods[%1].num").arg(i), "Контроллер датчиков",
                            QStringLiteral("БОД %1").arg(i + 40), QStringLiteral("Номер БОД %1").arg(i + 40)});
    const QStringList lines = vrs::WriteQuestionText(findings).split(QLatin1Char('\n'));
    // Thirteen lines: the heading, ten errors (BOD 41 to 50), one line for the remaining two, and
    // the closing question.
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.first(), QStringLiteral("В конфигурации есть ошибки (12), с ними устройство не будет работать "
                                           "как задумано:"));
    QCOMPARE(lines[1], QStringLiteral("• Контроллер датчиков → БОД 41: Номер БОД 41"));
    QCOMPARE(lines[10], QStringLiteral("• Контроллер датчиков → БОД 50: Номер БОД 50"));
    QCOMPARE(lines[11], QStringLiteral("• … и ещё 2"));
    QCOMPARE(lines.last(), QStringLiteral("Всё равно записать конфигурацию в устройство?"));
}

void TestCheckEngine::summary()
{
    QCOMPARE(vrs::SummaryText({}), QStringLiteral("Замечаний нет"));
    const vrs::TFindings findings = vrs::CheckDocument(
        Document(R"({"whmeter": {"en": true, "id": 0, "app_id": 0, "psw": "", "psw_def": false}})"));
    QCOMPARE(vrs::SummaryText(findings), QStringLiteral("Ошибок: 2, предупреждений: 1"));
    QCOMPARE(vrs::PlaceText(findings[0]), QStringLiteral("Собственный ID"));
}

QTEST_GUILESS_MAIN(TestCheckEngine)
#include "tst_check_engine.moc"
