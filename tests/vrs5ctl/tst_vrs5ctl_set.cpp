// vrs5ctl set: values changed by the paths diff prints, the rest of the file
// kept, and nothing written when any value is refused.
#include "ctl_process.h"
#include "test_folder.h"

#include "config/config_file.h"
#include "config/json.h"
#include "config/json_diff.h"
#include "devices/device_factory.h"

#include <QtTest>

using namespace vrs;

namespace {

// en false and psw_def true give the rows values they can change, such as whmeter.en=true.
const QByteArray kZmt = R"({"whmeter":{"en":false,"name":"Щит 1","id":7,"app_id":3,"psw":"x","psw_def":true}})";
// The table wires block 1 outputs 1 to 3 to d_out 1 to 3 with output_count 8. The refusal rows
// rely on this: d_out 2 on row 0 collides with row 1, and 99 is past 8.
const QByteArray kNtrv = R"({"ntrv":{"vrs_count":1,"output_count":8,"table":[
    {"block":1,"k_out":1,"d_out":1},{"block":1,"k_out":2,"d_out":2},{"block":1,"k_out":3,"d_out":3}],
    "eth":{"ping":false,"dhcp":false,"mac":"00:00:00:00:00:00","ip":"0.0.0.0","gate":"0.0.0.0",
    "mask":"255.255.255.0"},"server":{"port":1024}}})";

TJsonValue parsed(const QByteArray &text)
{
    // Parse is dereferenced unchecked, so every text given here must be valid JSON.
    return *Parse(text);
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so comparisons then fail rather than crash.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestVrs5ctlSet : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void setsValues_data();
    void setsValues();
    void refusesAndTouchesNothing_data();
    void refusesAndTouchesNothing();

private:
    // A fresh copy of a fixture, so that each row starts from the same file.
    QString copyOf(const QString &fixture, const QString &name);
    // Maps each fixture name to its bytes; filled once in initTestCase and copied out per row.
    QMap<QString, QByteArray> FFixtures;
};

void TestVrs5ctlSet::initTestCase()
{
    QVERIFY(FDir.isValid());
    TJsonValue set = parsed(kZmt);
    // set.vr5 holds kZmt plus, under "asudd", the first of the items BuildJSON returns for a
    // default PLM model, giving two device types in one file.
    set.add("asudd", CreateDeviceModel(dtPLM, TSiteDefaults())->BuildJSON().items().front());
    FFixtures = {
        {"zmt.vr5", EncodeConfigText(parsed(kZmt))},
        {"zmt.json", kZmt},
        {"ntrv.vr5", EncodeConfigText(parsed(kNtrv))},
        {"plm.vr5", EncodeConfigText(CreateDeviceModel(dtPLM, TSiteDefaults())->BuildJSON())},
        // Members the program would add, and some it would drop.
        {"partial.vr5", EncodeConfigText(parsed(R"({"whmeter":{"id":7,"note":"kept"},"comment":"kept too"})"))},
        // A device's whole set, as a backup keeps it.
        {"set.vr5", EncodeConfigText(set)},
    };
}

QString TestVrs5ctlSet::copyOf(const QString &fixture, const QString &name)
{
    // Overwriting the file on each call gives every row the unedited fixture.
    put(name, FFixtures.value(fixture));
    return path(name);
}

// changes: every difference between the file given and the file written,
// as diff prints them.  Without -o the file is rewritten in place.
void TestVrs5ctlSet::setsValues_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("changes");

    // An unquoted value that is not valid JSON is taken as text.
    QTest::addRow("address as a bare word") << "plm.vr5" << QStringList{"asudd.eth.ip=10.0.0.5"} << QByteArray()
                                            << QByteArray("asudd.eth.ip: \"\" -> \"10.0.0.5\"\n");
    QTest::addRow("JSON string with a blank") << "zmt.vr5" << QStringList{"whmeter.name=\"Счётчик 3\""}
                                              << QByteArray()
                                              << QByteArray("whmeter.name: \"Щит 1\" -> \"Счётчик 3\"\n");
    QTest::addRow("text as the shell leaves it") << "zmt.vr5" << QStringList{"whmeter.name=Счётчик 3"}
                                                 << QByteArray()
                                                 << QByteArray("whmeter.name: \"Щит 1\" -> \"Счётчик 3\"\n");
    QTest::addRow("number and boolean") << "zmt.vr5" << QStringList{"whmeter.id=42", "whmeter.en=true"}
                                        << QByteArray()
                                        << QByteArray("whmeter.en: false -> true\nwhmeter.id: 7 -> 42\n");
    // The same path given twice keeps only the last value, so the diff shows 7 -> 6.
    QTest::addRow("the last of two values wins") << "zmt.vr5" << QStringList{"whmeter.id=5", "whmeter.id=6"}
                                                 << QByteArray() << QByteArray("whmeter.id: 7 -> 6\n");
    QTest::addRow("empty text") << "zmt.vr5" << QStringList{"whmeter.psw="} << QByteArray()
                                << QByteArray("whmeter.psw: \"x\" -> \"\"\n");
    QTest::addRow("list element") << "ntrv.vr5" << QStringList{"ntrv.table[2].d_out=4"} << QByteArray()
                                  << QByteArray("ntrv.table[2].d_out: 3 -> 4\n");
    // The document lists ports in order, so it reads this row last; the file
    // keeps it where it was.
    QTest::addRow("list element the document moves") << "ntrv.vr5" << QStringList{"ntrv.table[0].d_out=5"}
                                                     << QByteArray() << QByteArray("ntrv.table[0].d_out: 1 -> 5\n");
    // An object value replaces server, and only port differs, so one diff line results.
    QTest::addRow("whole object") << "ntrv.vr5" << QStringList{"ntrv.server={\"port\": 2048}"} << QByteArray()
                                  << QByteArray("ntrv.server.port: 1024 -> 2048\n");
    // partial.vr5 has no name, shown as "(нет)" on the old side. The single diff line also shows
    // note and comment survive, though the document drops them.
    QTest::addRow("member the file lacks, the rest kept")
        << "partial.vr5" << QStringList{"whmeter.name=Щит"} << QByteArray()
        << QByteArray("whmeter.name: (нет) -> \"Щит\"\n");
    QTest::addRow("one member of a set") << "set.vr5" << QStringList{"asudd.gprs.apn=m2m"} << QByteArray()
                                         << QByteArray("asudd.gprs.apn: \"\" -> \"m2m\"\n");
    QTest::addRow("JSON text into -o") << "zmt.json" << QStringList{"whmeter.id=8", "-o", "@out.vr5"}
                                       << QByteArray() << QByteArray("whmeter.id: 7 -> 8\n");
    // With no fixture, kZmt arrives on standard input and -o names the file written.
    QTest::addRow("standard input into -o") << "" << QStringList{"-", "whmeter.id=9", "-o", "@out.vr5"} << kZmt
                                            << QByteArray("whmeter.id: 7 -> 9\n");
    QTest::addRow("-o over a file with --force") << "zmt.vr5"
                                                 << QStringList{"-o", "@taken.vr5", "--force", "whmeter.id=10"}
                                                 << QByteArray() << QByteArray("whmeter.id: 7 -> 10\n");
}

void TestVrs5ctlSet::setsValues()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, changes);

    // Recreated for every row, so the -o rows always find an existing target and out.vr5 starts
    // absent.
    put("taken.vr5", "an older file");
    QFile::remove(path("out.vr5"));
    QString file = QStringLiteral("-");
    if (!fixture.isEmpty()) {
        // The copy keeps the fixture's extension, e.g. "zmt.vr5" becomes "edited.vr5", so the
        // program sees the same kind of file.
        file = copyOf(fixture, "edited" + fixture.mid(fixture.indexOf('.')));
        args.prepend(file);
    }
    const QByteArray before = fixture.isEmpty() ? input : readAll(file);
    const CtlRun run = CtlRun::Start(QStringList{"set"} + inFolder(args), input);
    QVERIFY(!run.crashed);
    // Success is silent: no standard error, no standard output, exit 0.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());

    const int o = args.indexOf("-o");
    // The file written is the -o target when given; otherwise the input file is rewritten in
    // place.
    const QString written = o < 0 ? file : inFolder(args).at(o + 1);
    TJsonValue result;
    QString error;
    QVERIFY2(ReadConfigFile(written, &result, &error), qPrintable(error));
    // With -o the input file must stay byte for byte as it was.
    if (o >= 0 && !fixture.isEmpty())
        QCOMPARE(readAll(file), before);
    // JSON text and standard input are parsed as JSON; .vr5 files are decoded from the
    // configuration form.
    TJsonValue original = fixture.endsWith(".json") || fixture.isEmpty() ? parsed(before) : *DecodeConfigText(before);
    QByteArray lines;
    // Comparing every difference to changes also proves that no other member changed.
    for (const TJsonDifference &d : DiffJson(original, result))
        lines += DiffLine(d).toUtf8() + '\n';
    QCOMPARE(QString::fromUtf8(lines), QString::fromUtf8(changes));
}

// error: part of the one line on standard error, which names the path.
void TestVrs5ctlSet::refusesAndTouchesNothing_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");

    QTest::addRow("no such member") << "zmt.vr5" << QStringList{"whmeter.nme=1"}
                                    << "whmeter.nme: такого значения в настройках ЗМТ нет";
    // The first segment names a document type; an unknown one gets a shorter message.
    QTest::addRow("no such document type") << "zmt.vr5" << QStringList{"foo.x=1"} << "foo.x: такого значения нет";
    QTest::addRow("type the file has no settings of") << "zmt.vr5" << QStringList{"asudd.en=true"}
                                                      << "asudd.en: в файле нет настроек ПЛМ-3";
    QTest::addRow("member the document drops") << "partial.vr5" << QStringList{"whmeter.note=x"}
                                               << "whmeter.note: такого значения в настройках ЗМТ нет";
    QTest::addRow("not a path") << "zmt.vr5" << QStringList{"whmeter..id=1"} << "whmeter..id: это не путь";
    QTest::addRow("index past the list") << "ntrv.vr5" << QStringList{"ntrv.table[3].d_out=4"}
                                         << "ntrv.table[3].d_out: такого значения";
    QTest::addRow("number for a text") << "zmt.vr5" << QStringList{"whmeter.name=123"}
                                       << "whmeter.name: ожидается строка, задано число 123";
    QTest::addRow("text for a number") << "zmt.vr5" << QStringList{"whmeter.id=seven"}
                                       << "whmeter.id: ожидается число, задано строка \"seven\"";
    QTest::addRow("number for a boolean") << "zmt.vr5" << QStringList{"whmeter.en=1"}
                                          << "whmeter.en: ожидается логическое значение";
    QTest::addRow("object for a number") << "zmt.vr5" << QStringList{"whmeter.id={\"a\":1}"}
                                         << "whmeter.id: ожидается число, задано объект";
    // Values the document would not read as the file says.
    QTest::addRow("identifier out of range") << "zmt.vr5" << QStringList{"whmeter.id=99999"}
                                             << "whmeter.id: документ ЗМТ прочитает 99999 как 34463";
    // d_out 2 is already row 1's output, so the message names the table row, not the member.
    QTest::addRow("port already wired") << "ntrv.vr5" << QStringList{"ntrv.table[0].d_out=2"}
                                        << "ntrv.table[0]: документ НТРВ-3 прочитает";
    QTest::addRow("port past the last") << "ntrv.vr5" << QStringList{"ntrv.table[1].d_out=99"}
                                        << "ntrv.table[1]: документ НТРВ-3 прочитает";
    // whmeter.name=ok is valid, but the refused id stops the whole write.
    QTest::addRow("document refuses") << "zmt.vr5" << QStringList{"whmeter.name=ok", "whmeter.id=1E300"}
                                      << "whmeter.id: настройки ЗМТ с этим значением не открываются";
    // The error names only the bad path, and the good value is not written either.
    QTest::addRow("a good value and a bad one") << "zmt.vr5" << QStringList{"whmeter.id=5", "whmeter.nme=1"}
                                                << "whmeter.nme";
    // A .json file cannot be rewritten in place, though "JSON text into -o" shows it is accepted
    // with -o.
    QTest::addRow("JSON text rewritten in place") << "zmt.json" << QStringList{"whmeter.id=5"}
                                                  << "это текст JSON, а не файл конфигурации";
    QTest::addRow("-o over a file") << "zmt.vr5" << QStringList{"whmeter.id=5", "-o", "@taken.vr5"}
                                    << "taken.vr5: файл уже существует; --force перезапишет его";
}

void TestVrs5ctlSet::refusesAndTouchesNothing()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, args);
    QFETCH(QString, error);

    put("taken.vr5", "an older file");
    // The copy keeps the fixture's extension, as in setsValues.
    const QString file = copyOf(fixture, "refused" + fixture.mid(fixture.indexOf('.')));
    const QByteArray before = readAll(file);
    // Comparing the folder listing after the run shows that no new or temporary file was left
    // behind.
    const QStringList filesBefore = QDir(FDir.path()).entryList(QDir::Files);
    const CtlRun run = CtlRun::Start(QStringList{"set", file} + inFolder(args));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 2);
    // Exactly one line on standard error, and exit 2 for every refused value.
    QVERIFY2(run.err.contains(error) && run.err.count('\n') == 1, qPrintable(run.err));
    QCOMPARE(readAll(file), before);
    QCOMPARE(readAll(path("taken.vr5")), QByteArray("an older file"));
    QCOMPARE(QDir(FDir.path()).entryList(QDir::Files), filesBefore);
}

QTEST_GUILESS_MAIN(TestVrs5ctlSet)
#include "tst_vrs5ctl_set.moc"
