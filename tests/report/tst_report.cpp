// Reports as PDF files, read back with pdftotext: every value under its
// caption in the window's order, the header, the findings and the sections a
// caller adds; the NTRV wiring diagram against its document's wiring.
#include "config/json.h"
#include "report/report.h"
#include "support/maximal_plm.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace vrs;

namespace {

// Parses the whole text; on failure it returns a default TJsonValue, which the isObject check in
// valuesUnderTheirCaptions is there to catch.
TJsonValue Root(const char *json)
{
    const std::optional<TJsonValue> root = ParseWhole(QByteArray(json));
    return root ? *root : TJsonValue();
}

// Every value different from every other, as far as its type allows.
const char kPlm[] = R"({"asudd": {
 "en": true, "name": "Перекрёсток Ленина", "sid": "SID-4711", "oid": "OID-0815",
 "id": 2345, "utcs_id": 64001, "time_interval": 17, "time_source": 1, "tmax": 301, "door": true,
 "gprs": {"en": true, "prior": 1, "apn": "m2m.apn.test", "pin": "4321", "user": "gprs-user",
          "psw": "gprs-secret", "server": {"fix": true, "url": "gprs.centre.test:7001"},
          "regs": [{"ip": "10.1.1.1", "port": 8081, "script": "reg-a.test/cgi-bin/svc.cgi"}]},
 "eth": {"en": true, "prior": 0, "ping": true, "dhcp": false, "mac": "02-1F-A0-33-5C-E9",
         "ip": "192.168.7.10", "gate": "192.168.7.1", "mask": "255.255.255.0",
         "server": {"fix": false, "url": "eth.centre.test:7002"},
         "regs": [{"ip": "10.2.2.2", "port": 8082, "script": "reg-b.test/cgi-bin/svc.cgi"}]},
 "so": [{"en": true, "name": "Светофор Северный", "id": 3456, "du_time": 45, "phase_change_messages": true}],
 "det": {"en": true, "name": "КД Южный", "id": 4567, "app_id": 5678,
         "dirs": [{"name": "На север"}, {"name": "На юг"}],
         "bods": [{"name": "БОД Западный", "num": 7, "lanes": [{"num": 2, "dir": 1}, {"num": 5, "dir": 0}]}]}
}})";

// The three wires give the rows "1 (1) 1з", "4 (2) 11з" and "12 (1) 4к" that
// valuesUnderTheirCaptions expects: port, then block in parentheses.
const char kNtrv[] = R"({"ntrv": {"vrs_count": 2, "output_count": 12,
 "table": [{"block": 1, "k_out": 3, "d_out": 1}, {"block": 2, "k_out": 31, "d_out": 4},
           {"block": 1, "k_out": 10, "d_out": 12}],
 "eth": {"ping": true, "dhcp": false, "mac": "00:1A:2B:3C:4D:5E", "ip": "10.20.30.40",
         "gate": "10.20.30.1", "mask": "255.255.0.0"},
 "server": {"port": 4096}}})";

// The ids 4660 and 22136 appear in hex as 1234 and 5678 in the identifier table.
const char kZmt[] = R"({"whmeter": {"en": true, "name": "Счётчик ТП-12", "id": 4660, "app_id": 22136,
 "psw": "zmt-pass", "psw_def": true}})";

// The NTRV document of a wiring table.
TJsonValue NtrvRoot(int controllers, int ports, const QList<std::array<int, 3>> &wires)
{
    // Each (block, output, port) triple becomes one table entry with keys block, k_out and d_out;
    // the counts go in vrs_count and output_count.
    TJsonValue table = TJsonValue::array();
    for (const auto &[block, output, port] : wires) {
        TJsonValue entry = TJsonValue::object();
        entry.add(QStringLiteral("block"), block);
        entry.add(QStringLiteral("k_out"), output);
        entry.add(QStringLiteral("d_out"), port);
        table.append(std::move(entry));
    }
    TJsonValue ntrv = TJsonValue::object();
    ntrv.add(QStringLiteral("vrs_count"), controllers);
    ntrv.add(QStringLiteral("output_count"), ports);
    ntrv.add(QStringLiteral("table"), std::move(table));
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("ntrv"), std::move(ntrv));
    return root;
}

} // namespace

// Declared so that QFETCH can carry these types. The alias is needed because a template argument
// list with a comma cannot be passed to the macro directly.
Q_DECLARE_METATYPE(TReportSource)
using TestWires = QList<std::array<int, 3>>;
Q_DECLARE_METATYPE(TestWires)

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void valuesUnderTheirCaptions_data();
    void valuesUnderTheirCaptions();
    void header_data();
    void header();
    void sectionsFollowTheFindings();
    void fontIsEmbedded();
    void oneWirePerWiredPort_data();
    void oneWirePerWiredPort();
    void largeDocumentRunsOverPages();
    void refusesWhatIsNoConfiguration();

private:
    // Writes the report and returns its text; empty (and a failed test)
    // when it was not written.
    QString ReportText(const TReportInput &input, TReportTrace *trace = nullptr);

    // Holds every PDF of the run; FWritten numbers the files so that each report gets a name of
    // its own.
    QTemporaryDir FDir;
    int FWritten = 0;
};

void TestReport::initTestCase()
{
    QVERIFY(FDir.isValid());
    // QSKIP in initTestCase skips every test of the class, since none can read a PDF back.
    if (!pdftest::HavePdfTools())
        QSKIP("poppler-utils is not installed (scripts/deps.sh installs it)");
}

QString TestReport::ReportText(const TReportInput &input, TReportTrace *trace)
{
    // ++FWritten makes the first file "report-1.pdf", then "report-2.pdf", and so on.
    const QString file = FDir.filePath(QStringLiteral("report-%1.pdf").arg(++FWritten));
    QString error;
    if (!WriteReportPdf(input, file, &error, trace)) {
        // Prints the writer's reason; callers then fail on the empty text.
        qWarning("%s", qPrintable(error));
        return QString();
    }
    return pdftest::PdfText(file);
}

void TestReport::valuesUnderTheirCaptions_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected");
    // Hex ids are derived: 2345 is 0x929, 3456 is 0xD80, 4567 is 0x11D7, 64001 is 0xFA01 and 5678
    // is 0x162E. Lanes name their direction by a 1-based index into dirs, so dir 1 gives "На север
    // [1]" and dir 0 gives "[нет]".
    QTest::addRow("PLM-3") << QByteArray(kPlm) << QStringList{
        "Отчёт о конфигурации ПЛМ-3", "Конфигурация ПЛМ",
        "Общие", "Общее", "Название Перекрёсток Ленина", "SID SID-4711", "OID OID-0815",
        "Максимальное время связи 301 c", "Интервал коррекции часов 17 мин",
        "Источник коррекции часов Приложение СО", "Подключен датчик вскрытия Да",
        "Протоколы связи", "Использовать Ethernet Да", "Использовать GPRS Да", "Приоритетный протокол GPRS",
        "Активные модули", "Светофорный объект / КНО Да", "Контроллер датчиков Да",
        "Идентификаторы", "Идентификаторы Dec Hex", "Собственный ID", "ПЛМ 2345 929", "СО 3456 D80",
        "КД 4567 11D7", "ID приложения", "СО 64001 FA01", "КД 5678 162E",
        "GPRS", "Данные SIM-карты", "PIN-код 4321", "Точка доступа m2m.apn.test", "Логин gprs-user",
        "Пароль gprs-secret", "Параметры сервера", "IP-адрес gprs.centre.test", "Порт 7001",
        "Фиксированный адрес Да", "Серверы регистрации", "IP Порт URL запроса",
        "10.1.1.1 8081 reg-a.test/cgi-bin/svc.cgi",
        "СО / КНО", "Светофорный объект", "Наименование Светофор Северный", "Время удержания ДУ 45 c",
        "Передавать сообщения о смене фазы Да",
        "Контроллер датчиков", "Направления", "# Название", "1 На север", "2 На юг",
        "Блоки обработки детекторов (БОД)", "Идентификатор Название / Направление", "7 БОД Западный",
        "2 На север [1]", "5 [нет]", "Общие", "Наименование КД Южный",
        "Ethernet", "Настройки устройства", "MAC-адрес 02-1F-A0-33-5C-E9", "IP-адрес 192.168.7.10",
        "IP-адрес шлюза 192.168.7.1", "Маска подсети 255.255.255.0", "DHCP Нет", "Разрешить ping Да",
        "Параметры сервера", "IP-адрес eth.centre.test", "Порт 7002", "Фиксированный адрес Нет",
        "Серверы регистрации", "10.2.2.2 8082 reg-b.test/cgi-bin/svc.cgi",
        "Схемы", "Контроллер датчиков", "На север", "Без направления", "БОД 7: БОД Западный",
        "Каналы связи", "GPRS", "Сервер gprs.centre.test:7001", "приоритетный",
        "Сервер eth.centre.test:7002", "Проверка конфигурации"};
    QTest::addRow("NTRV-3") << QByteArray(kNtrv) << QStringList{
        "Отчёт о конфигурации НТРВ-3", "Контроллер видеофиксации", "Главная", "Порт Выход",
        "1 (1) 1з", "4 (2) 11з", "12 (1) 4к", "Конфигурация", "Кол-во контроллеров 2", "Кол-во выходов 12",
        "Дополнительные параметры", "Ethernet Да", "Server Да",
        "Ethernet", "Настройки Ethernet", "MAC Адрес 00:1A:2B:3C:4D:5E", "IP Адрес 10.20.30.40",
        "Шлюз 10.20.30.1", "Маска подсети 255.255.0.0", "Дополнительные настройки", "Разрешить DHCP Нет",
        "Разрешить Ping Да", "Server", "Порт прослушки 4096",
        "Схемы", "Схема подключения портов", "Порты", "Контроллер №1", "Контроллер №2",
        "Проверка конфигурации"};
    QTest::addRow("ZMT") << QByteArray(kZmt) << QStringList{
        "Отчёт о конфигурации ЗМТ", "Контроллер электросчетчиков", "Контроллер электросчетчиков Да",
        "Наименование Счётчик ТП-12", "Пароль zmt-pass", "Пароль по умолчанию Да",
        "Идентификаторы Dec Hex", "Собственный ID", "ЗМТ 4660 1234", "ID приложения", "ЗМТ 22136 5678",
        "Проверка конфигурации"};
}

void TestReport::valuesUnderTheirCaptions()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    TReportInput input;
    input.Root = Root(json.constData());
    QVERIFY(input.Root.isObject());
    const QString text = ReportText(input);
    QVERIFY(!text.isEmpty());
    // Returns the first expected string not found after the previous one, or an empty string when
    // all appear in order.
    const QString missing = pdftest::MissingInOrder(text, expected);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing or out of order in:\n%2").arg(missing, text)));
}

void TestReport::header_data()
{
    QTest::addColumn<TReportSource>("source");
    QTest::addColumn<QString>("expected");
    // One source object is reused, so the second row differs from the first only by Modified, and
    // the last device row has its serial number cleared.
    TReportSource file;
    file.FileName = QStringLiteral("/srv/sites/office-fit-7.vr5");
    QTest::addRow("a file") << file << "Файл /srv/sites/office-fit-7.vr5";
    file.Modified = true;
    QTest::addRow("a file, changed since") << file
                                           << "Файл /srv/sites/office-fit-7.vr5 (есть несохранённые изменения)";
    TReportSource device;
    device.FromDevice = true;
    device.Port = QStringLiteral("/dev/ttyUSB3");
    device.SerialNumber = QStringLiteral("SN-00917");
    QTest::addRow("a device") << device
                              << "Источник прочитано из устройства: порт /dev/ttyUSB3, серийный номер SN-00917";
    device.SerialNumber.clear();
    device.Modified = true;
    QTest::addRow("a device without serial number, changed since")
        << device << "прочитано из устройства: порт /dev/ttyUSB3, серийный номер неизвестен (изменена после чтения)";
    QTest::addRow("neither") << TReportSource() << "Файл не сохранена в файл";
}

void TestReport::header()
{
    QFETCH(TReportSource, source);
    QFETCH(QString, expected);
    TReportInput input;
    input.Root = Root(kZmt);
    input.Source = source;
    // A fixed time makes the date line predictable: 8 March 2025 at 14:30 prints as "08.03.2025
    // 14:30".
    input.Made = QDateTime(QDate(2025, 3, 8), QTime(14, 30));
    const QString text = ReportText(input);
    const QString missing = pdftest::MissingInOrder(
        text, {"Тип устройства ЗМТ (Контроллер электросчетчиков)", expected, "Дата и время 08.03.2025 14:30",
               "Версия программы Конфигуратор ВРС-5"});
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing in:\n%2").arg(missing, text)));
}

// What a caller adds comes after the check, in its order; an empty section
// says so.
void TestReport::sectionsFollowTheFindings()
{
    TReportInput input;
    input.Root = Root(kZmt);
    // Each section is a title, column headings, rows and a text for when there are no rows; the
    // second section has no rows, so its text is what prints.
    input.Extra.push_back({QStringLiteral("Журнал устройства"), {QStringLiteral("Время"), QStringLiteral("Событие")},
                           {{QStringLiteral("12:05"), QStringLiteral("Конфигурация записана")}}, QString()});
    input.Extra.push_back({QStringLiteral("Примечания"), {}, {}, QStringLiteral("Примечаний нет")});
    const QString text = ReportText(input);
    // The ZMT document has no findings, hence "Замечаний нет" right after the check heading.
    const QString missing = pdftest::MissingInOrder(
        text, {"Проверка конфигурации", "Замечаний нет", "Журнал устройства", "Время Событие",
               "12:05 Конфигурация записана", "Примечания", "Примечаний нет"});
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing in:\n%2").arg(missing, text)));
}

void TestReport::fontIsEmbedded()
{
    TReportInput input;
    input.Root = Root(kZmt);
    const QString file = FDir.filePath(QStringLiteral("fonts.pdf"));
    QString error;
    QVERIFY2(WriteReportPdf(input, file, &error), qPrintable(error));
    // The first two lines of pdffonts output are the heading and a rule, so mid(2) keeps one line
    // per font.
    const QStringList fonts = pdftest::PdfFonts(file).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fonts.isEmpty(), "no fonts");
    for (const QString &font : fonts) {
        QVERIFY2(font.contains(QStringLiteral("DejaVuSans")), qPrintable(font));
        // The "emb" column.
        QVERIFY2(font.simplified().split(u' ').mid(2).contains(QStringLiteral("yes")), qPrintable(font));
    }
}

void TestReport::oneWirePerWiredPort_data()
{
    using Wires = TestWires;
    QTest::addColumn<int>("controllers");
    QTest::addColumn<int>("ports");
    QTest::addColumn<Wires>("wires");
    QTest::addRow("nothing wired") << 1 << 8 << Wires{};
    QTest::addRow("some ports of one controller")
        << 1 << 8 << Wires{{1, 1, 1}, {1, 32, 3}, {1, 17, 8}};
    Wires all;
    for (int port = 1; port <= 64; ++port)
        all.append({(port - 1) / 32 + 1, (port - 1) % 32 + 1, port});
    QTest::addRow("64 ports on two controllers") << 2 << 64 << all;
    // Neither has an output to go to: the first is named beside its port,
    // the second is past the ports in use.
    QTest::addRow("a missing controller, a port past the count")
        << 1 << 4 << Wires{{2, 5, 1}, {1, 5, 2}, {1, 6, 6}};
}

void TestReport::oneWirePerWiredPort()
{
    QFETCH(int, controllers);
    QFETCH(int, ports);
    QFETCH(TestWires, wires);
    // A wire is drawn only when its controller and port exist. Its output index is (block − 1) ×
    // 32 + output − 1, so {1, 32, 3} gives (3, 31). In the last row only {1, 5, 2} remains, giving
    // (2, 4).
    std::vector<std::pair<int, int>> expected;
    for (const auto &[block, output, port] : wires)
        if (block <= controllers && port <= ports)
            expected.emplace_back(port, (block - 1) * 32 + output - 1);
    TReportInput input;
    input.Root = NtrvRoot(controllers, ports, wires);
    TReportTrace trace;
    const QString text = ReportText(input, &trace);
    QVERIFY(!text.isEmpty());
    // Both lists are sorted because only the set of wires is compared, not the order they were
    // drawn in.
    std::sort(trace.Wires.begin(), trace.Wires.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(trace.Wires, expected);
    // Matches only the last row by its shape: one controller, three wires, and a first wire on
    // block 2.
    if (controllers == 1 && wires.size() == 3 && wires.first()[0] == 2)
        QVERIFY2(text.contains(QStringLiteral("→ (2) 2ж — контроллера №2 нет")), qPrintable(text));
}

// The largest document the PLM window makes runs over several pages, with
// the headings of a table repeated on each page it runs onto, and nothing
// lost on the way.
void TestReport::largeDocumentRunsOverPages()
{
    TReportInput input;
    input.Root = maxplm::Document();
    TReportTrace trace;
    const QString text = ReportText(input, &trace);
    // The trace gives the page count, which must match the number of "Страница " labels in the
    // text, one per page.
    QVERIFY(trace.Pages > 2);
    QStringList expected;
    // The 32 detector blocks, numbered 0 to 31, must all appear in order, so no row is lost at a
    // page break.
    for (int b = 0; b < 32; ++b)
        expected << QStringLiteral("%1 %2").arg(b).arg(maxplm::BodName(b));
    expected << QStringLiteral("Направление 32") << QStringLiteral("Проверка конфигурации");
    const QString missing = pdftest::MissingInOrder(text, expected);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("«%1» missing").arg(missing)));
    // More than one copy of the block table's heading shows that it is repeated on the pages the
    // table runs onto.
    QVERIFY2(text.count(QStringLiteral("Идентификатор Название / Направление")) > 1, qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Страница ")), trace.Pages);
}

void TestReport::refusesWhatIsNoConfiguration()
{
    // A file written beforehand must keep its "earlier" content, so refusing the input must not
    // touch the output file.
    const QString file = FDir.filePath(QStringLiteral("kept.pdf"));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("earlier");
    kept.close();
    TReportInput input;
    // "other" is not the root key of any device, so the input is not a configuration.
    input.Root = Root(R"({"other": {"en": true}})");
    QString error;
    QVERIFY(!WriteReportPdf(input, file, &error));
    QVERIFY2(error.contains(QStringLiteral("Некорректная конфигурация")), qPrintable(error));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
}

// Unlike the recovery test, this one uses QTEST_MAIN, which creates the application object that
// the linked Qt modules call for.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
