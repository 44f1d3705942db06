// vrs5ctl rebuild and new: a file goes through the document of its type
// exactly as the program opens and saves it.
#include "ctl_process.h"
#include "devices/device_types.h"
#include "test_folder.h"

#include "appsettings/app_folders.h"
#include "appsettings/settings.h"
#include "config/config_file.h"
#include "config/json.h"

#include <QtTest>

using namespace vrs;

namespace {

// A whole ZMT member with all six values. Its text is the program's compact form: the "JSON text,
// compact" row expects it back byte for byte, and it is also encoded into zmt.vr5.
const QByteArray kZmt = R"({"whmeter":{"en":false,"name":"Щит 1","id":7,"app_id":3,"psw":"x","psw_def":true}})";

// Meant for literals that parse; the result of Parse is dereferenced with no check.
TJsonValue parsed(const QByteArray &text)
{
    return *Parse(text);
}

} // namespace

// Each slot runs vrs5ctl as a child process through CtlRun and checks its exit code, standard
// output and standard error. The rows expect 0 on success, 3 when diff or check find differences,
// 1 for a wrong command line, and 2 when rebuild, check or new meet a file they cannot use; diff
// reports a side it cannot read with 1.
class TestVrs5ctlConfig : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void rebuild_data();
    void rebuild();
    void newWritesADefaultDocument_data();
    void newWritesADefaultDocument();
    void newKeepsAnExistingFile();
    void compare_data();
    void compare();
    void siteServersFromTheSettings_data();
    void siteServersFromTheSettings();
    void settingsFileThatIsNotThere();
};

void TestVrs5ctlConfig::initTestCase()
{
    QVERIFY(FDir.isValid());
    // Encoded from kZmt, so zmt.vr5 and zmt.json hold the same document, which the first diff row
    // expects to be equal.
    put("zmt.vr5", EncodeConfigText(parsed(kZmt)));
    put("zmt.json", kZmt);
    // A ZMT member with psw changed, id kept, an unknown "extra" and four values missing, used for
    // the defaults and for the diff order.
    put("partial.json", R"({"whmeter":{"psw":"p","id":7,"extra":1}})");
    // Only the id of a ZMT member, plus an unknown root member "comment".
    put("ntrv-in-zmt.json", R"({"whmeter":{"id":2},"comment":"x"})");
    put("unknown.json", R"({"foo":1})");
    put("list.json", "[1, 2]");
    // Neither an encoded file nor JSON text.
    put("garbage.bin", "\x01\x02 not a configuration");
    // A known root key whose value is not an object, which the ZMT document refuses.
    put("wrong-member.json", R"({"whmeter":5})");
    // Decodes as a .vr5 file but holds no known root key.
    put("unknown.vr5", EncodeConfigText(parsed(R"({"foo":{}})")));
    // Differs from kZmt in the name alone, giving a one-line diff.
    put("zmt-other.json", R"({"whmeter":{"en":false,"name":"Щит 2","id":7,"app_id":3,"psw":"x","psw_def":true}})");
    // en is a number and id is out of range; check expects true and 34463, which is 99999 − 65536,
    // the low 16 bits of the given value.
    put("wide-id.json", R"({"whmeter":{"en":1,"name":"","id":99999,"app_id":1,"psw":"","psw_def":false}})");
}

// "@name" is a file in the test folder.  Failures print one line naming
// the file and write nothing on standard output.
void TestVrs5ctlConfig::rebuild_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("error");

    // The expected text is PrintReadable of the same parse, so the test follows the library's
    // layout instead of fixing one here.
    QTest::addRow(".vr5 file, readable") << QStringList{"rebuild", "@zmt.vr5"} << QByteArray() << 0
                                         << PrintReadable(parsed(kZmt)) + '\n' << "";
    QTest::addRow("JSON text, compact") << QStringList{"rebuild", "--compact", "@zmt.json"} << QByteArray() << 0
                                        << kZmt + '\n' << "";
    // "-" reads the document from standard input, and the option may come after the file.
    QTest::addRow("JSON on stdin") << QStringList{"rebuild", "-", "--compact"} << kZmt << 0 << kZmt + '\n' << "";
    // Missing values take the defaults of a new document, unknown ones go.
    QTest::addRow("partial document")
        << QStringList{"rebuild", "--compact", "@partial.json"} << QByteArray() << 0
        << QByteArray(R"({"whmeter":{"en":false,"name":"","id":7,"app_id":1,"psw":"p","psw_def":false}})" "\n")
        << "";
    // The unknown root member "comment" goes, and the ZMT member gets the same defaults as in the
    // row above: en false, name "", app_id 1, psw "" and psw_def false.
    QTest::addRow("other root members dropped")
        << QStringList{"rebuild", "--compact", "@ntrv-in-zmt.json"} << QByteArray() << 0
        << QByteArray(R"({"whmeter":{"en":false,"name":"","id":2,"app_id":1,"psw":"","psw_def":false}})" "\n")
        << "";

    // Exit code 2 marks a file that cannot be used; 1 is kept for wrong command lines, as the last
    // three rows show.
    QTest::addRow("unknown root key") << QStringList{"rebuild", "@unknown.json"} << QByteArray() << 2
                                      << QByteArray() << "не является файлом конфигурации: в нём нет настроек";
    // For a .vr5 file the error is only checked to name the file.
    QTest::addRow("unknown root key in .vr5") << QStringList{"rebuild", "@unknown.vr5"} << QByteArray() << 2
                                              << QByteArray() << "unknown.vr5";
    QTest::addRow("JSON array") << QStringList{"rebuild", "@list.json"} << QByteArray() << 2 << QByteArray()
                                << "текст JSON не является объектом";
    QTest::addRow("neither file nor JSON") << QStringList{"rebuild", "@garbage.bin"} << QByteArray() << 2
                                           << QByteArray() << "не является файлом конфигурации или текстом JSON";
    // The error names the document type that refused the member.
    QTest::addRow("document refuses the content") << QStringList{"rebuild", "@wrong-member.json"} << QByteArray()
                                                  << 2 << QByteArray() << "(ЗМТ)";
    QTest::addRow("missing file") << QStringList{"rebuild", "@missing.vr5"} << QByteArray() << 2 << QByteArray()
                                  << "missing.vr5: cannot open";
    QTest::addRow("no file") << QStringList{"rebuild", "--compact"} << QByteArray() << 1 << QByteArray()
                             << "rebuild takes one FILE";
    QTest::addRow("two files") << QStringList{"rebuild", "@zmt.json", "@zmt.vr5"} << QByteArray() << 1
                               << QByteArray() << "rebuild takes one FILE";
    QTest::addRow("unknown option") << QStringList{"rebuild", "--pretty", "@zmt.json"} << QByteArray() << 1
                                    << QByteArray() << "rebuild takes no --pretty";
}

void TestVrs5ctlConfig::rebuild()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QString, error);

    // input goes to the child's standard input; it is empty in every row but "JSON on stdin".
    const CtlRun run = CtlRun::Start(inFolder(args), input);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // Each failure is a single line of standard error, so any extra message would show as a second
    // line.
    if (exitCode == 1 || exitCode == 2)
        QCOMPARE(run.err.count('\n'), 1);
}

void TestVrs5ctlConfig::newWritesADefaultDocument_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rootKey");
    // The type given to new and the root key its file must carry.
    QTest::addRow("plm") << "plm" << "asudd";
    QTest::addRow("ntrv") << "ntrv" << "ntrv";
    QTest::addRow("zmt") << "zmt" << "whmeter";
}

// A new file opens again as a document of its type and saves unchanged.
void TestVrs5ctlConfig::newWritesADefaultDocument()
{
    QFETCH(QString, type);
    QFETCH(QString, rootKey);
    // One output file per type, so the rows do not meet in the test folder.
    const QString out = path("new-" + type + ".vr5");
    const CtlRun made = CtlRun::Start({"new", type, out});
    QVERIFY(!made.crashed);
    QCOMPARE(made.exitCode, 0);
    QVERIFY2(made.err.isEmpty(), qPrintable(made.err));

    TJsonValue root;
    QString error;
    // Read back as the program opens files, then recognized by its root key.
    QVERIFY2(ReadConfigFile(out, &root, &error), qPrintable(error));
    QCOMPARE(RootKeyOf(RecognizeDeviceType(root)), rootKey);
    // rebuild of the fresh file has to print exactly its contents in readable layout, which shows
    // that new writes a document that saves unchanged.
    const CtlRun again = CtlRun::Start({"rebuild", out});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out, PrintReadable(root) + '\n');
}

void TestVrs5ctlConfig::newKeepsAnExistingFile()
{
    const QString out = path("kept.vr5");
    // The existing file is no configuration at all; new must refuse it with 2 and a hint at
    // --force, leaving the text as it was.
    put("kept.vr5", "edited");
    const CtlRun refused = CtlRun::Start({"new", "zmt", out});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains("--force"), qPrintable(refused.err));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("edited"));
    file.close();

    // With --force the same command replaces it with a file that opens as a configuration.
    QCOMPARE(CtlRun::Start({"new", "--force", "zmt", out}).exitCode, 0);
    TJsonValue root;
    QVERIFY(ReadConfigFile(out, &root, nullptr));

    // "vrs" is no type new accepts: a command-line error, and no file is created.
    QCOMPARE(CtlRun::Start({"new", "vrs", path("vrs.vr5")}).exitCode, 1);
    QVERIFY(!QFile::exists(path("vrs.vr5")));
}

// diff A B compares the files as they are; check compares a file with what
// the program would save after opening it.  Output is compared whole.
void TestVrs5ctlConfig::compare_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("error");

    // Equal documents: exit 0, no output, and nothing on standard error.
    QTest::addRow("diff: file and its JSON text are equal") << QStringList{"diff", "@zmt.vr5", "@zmt.json"} << 0
                                                            << QByteArray() << "";
    QTest::addRow("diff: one value") << QStringList{"diff", "@zmt.vr5", "@zmt-other.json"} << 3
                                     << QByteArray("whmeter.name: \"Щит 1\" -> \"Щит 2\"\n") << "";
    // The expected lines show the diff order: within each object, first the first side's members
    // in their order, changed or removed, then the members only the second side has, in its order;
    // nested values are named by their full dotted path.
    QTest::addRow("diff: members missing on either side")
        << QStringList{"diff", "@partial.json", "@zmt.json"} << 3
        << QByteArray("whmeter.psw: \"p\" -> \"x\"\n"
                      "whmeter.extra: 1 -> (нет)\n"
                      "whmeter.en: (нет) -> false\n"
                      "whmeter.name: (нет) -> \"Щит 1\"\n"
                      "whmeter.app_id: (нет) -> 3\n"
                      "whmeter.psw_def: (нет) -> true\n")
        << "";
    // Files of different types are still compared member by member, here with no member in common.
    QTest::addRow("diff: files of different types") << QStringList{"diff", "@unknown.json", "@ntrv-in-zmt.json"}
                                                    << 3
                                                    << QByteArray("foo: 1 -> (нет)\n"
                                                                  "whmeter.id: (нет) -> 2\n"
                                                                  "comment: (нет) -> \"x\"\n")
                                                    << "";
    // diff fails with 1, not 2, on a side it cannot read, and names that file.
    QTest::addRow("diff: unreadable side fails") << QStringList{"diff", "@zmt.json", "@garbage.bin"} << 1
                                                 << QByteArray() << "garbage.bin";
    QTest::addRow("diff: missing file fails") << QStringList{"diff", "@missing.vr5", "@zmt.json"} << 1
                                              << QByteArray() << "missing.vr5";
    QTest::addRow("diff: one file") << QStringList{"diff", "@zmt.json"} << 1 << QByteArray()
                                    << "diff takes two files";

    QTest::addRow("check: a file the program saved") << QStringList{"check", "@zmt.vr5"} << 0 << QByteArray()
                                                     << "";
    // check compares a file with what the program would save: a number becomes a boolean and the
    // identifier is brought into range.
    QTest::addRow("check: identifier kept in range, number as boolean")
        << QStringList{"check", "@wide-id.json"} << 3
        << QByteArray("whmeter.en: 1 -> true\nwhmeter.id: 99999 -> 34463\n") << "";
    QTest::addRow("check: defaults given, unknown key dropped")
        << QStringList{"check", "@partial.json"} << 3
        << QByteArray("whmeter.extra: 1 -> (нет)\n"
                      "whmeter.en: (нет) -> false\n"
                      "whmeter.name: (нет) -> \"\"\n"
                      "whmeter.app_id: (нет) -> 1\n"
                      "whmeter.psw_def: (нет) -> false\n")
        << "";
    // The changes inside whmeter come before the dropped "comment", following the order of the
    // file's own members.
    QTest::addRow("check: other root members dropped")
        << QStringList{"check", "@ntrv-in-zmt.json"} << 3
        << QByteArray("whmeter.en: (нет) -> false\n"
                      "whmeter.name: (нет) -> \"\"\n"
                      "whmeter.app_id: (нет) -> 1\n"
                      "whmeter.psw: (нет) -> \"\"\n"
                      "whmeter.psw_def: (нет) -> false\n"
                      "comment: \"x\" -> (нет)\n")
        << "";
    // check fails with 2 on a file it cannot open as a document, where diff fails with 1.
    QTest::addRow("check: no configuration key") << QStringList{"check", "@unknown.vr5"} << 2 << QByteArray()
                                                 << "не является файлом конфигурации";
    QTest::addRow("check: not a configuration") << QStringList{"check", "@garbage.bin"} << 2 << QByteArray()
                                                << "garbage.bin";
    QTest::addRow("check: JSON list") << QStringList{"check", "@list.json"} << 2 << QByteArray() << "list.json";
    QTest::addRow("check: document refuses it") << QStringList{"check", "@wrong-member.json"} << 2
                                                << QByteArray() << "(ЗМТ)";
    QTest::addRow("check: two files") << QStringList{"check", "@zmt.json", "@zmt.vr5"} << 1 << QByteArray()
                                      << "check takes one FILE";
}

void TestVrs5ctlConfig::compare()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QString, error);
    const CtlRun run = CtlRun::Start(inFolder(args));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(output));
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // When the command succeeds or finds differences, they go to standard output only and standard
    // error stays empty.
    if (exitCode == 0 || exitCode == 3)
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void TestVrs5ctlConfig::siteServersFromTheSettings_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ownSettings");
    QTest::addColumn<QString>("result");
    // ownSettings false writes the current user's settings file, true a site.xml in the test
    // folder given with --settings. result names the file new writes; empty means standard output
    // is searched instead.
    QTest::addRow("new plm, this user's settings") << QStringList{"new", "--force", "plm", "@new.vr5"} << false
                                                   << "@new.vr5";
    QTest::addRow("new plm, --settings FILE") << QStringList{"--settings", "@site.xml", "new", "--force", "plm",
                                                             "@new.vr5"}
                                              << true << "@new.vr5";
    QTest::addRow("rebuild, --settings=FILE after the command")
        << QStringList{"rebuild", "--compact", "@no-regs.json", "--settings=@site.xml"} << true << "";
    QTest::addRow("check") << QStringList{"check", "@no-regs.json", "--settings", "@site.xml"} << true << "";
}

// What vrs5ctl makes of a PLM-3 document is what the program on this
// machine would: the registration servers a document starts with come from
// the configurator's settings file.
void TestVrs5ctlConfig::siteServersFromTheSettings()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ownSettings);
    QFETCH(QString, result);
    const TRegServerList site{TRegServer(0x0A000001, 8080, QStringLiteral("site.example/cgi-bin/svc.cgi"))};
    const QString userFile = AppSettingsFileName(AppSettingsFolder());
    TSettings settings(ownSettings ? path("site.xml") : userFile, false);
    settings.SetRegServers(site);
    settings.Save();
    // A PLM-3 document with no registration servers, so the ones it ends with must come from the
    // settings.
    put("no-regs.json", R"({"asudd":{"gprs":{"apn":"m2m"}}})");

    QStringList given = inFolder(args);
    // The --settings=@site.xml form carries its "@" after "=", so it is turned into the folder
    // path here.
    for (QString &arg : given)
        arg.replace(QStringLiteral("=@"), QStringLiteral("=") + FDir.path() + QLatin1Char('/'));
    const CtlRun run = CtlRun::Start(given);
    // Removed before any check can return early, so a failure does not leave a settings file for
    // this user behind.
    QFile::remove(userFile);
    QVERIFY(!run.crashed);
    // new and rebuild end with 0, check with 3 because it reports the servers it adds.
    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.err));
    QByteArray text = run.out;
    // For new the written file is read back and printed compact; otherwise standard output is
    // searched as it is.
    if (!result.isEmpty()) {
        TJsonValue root;
        QVERIFY(ReadConfigFile(inFolder({result}).first(), &root, nullptr));
        text = PrintCompact(root);
    }
    // Either form of the site's server is accepted: the compact JSON of new or rebuild, or the
    // diff line of check.
    QVERIFY2(text.contains(R"("ip":"10.0.0.1","port":8080,"script":"site.example/cgi-bin/svc.cgi")")
                 || text.contains("asudd.gprs.regs[0].script: (нет) -> \"site.example/cgi-bin/svc.cgi\""),
             text.constData());
    // A server that is not the site's must not appear.
    QVERIFY(!text.contains("reg1.example.com"));
}

void TestVrs5ctlConfig::settingsFileThatIsNotThere()
{
    // A --settings file that is not there stops the run with 1 before anything is written.
    const CtlRun run = CtlRun::Start(inFolder({"--settings", "@missing.xml", "new", "plm", "@x.vr5"}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("no settings file ") && run.err.contains("missing.xml; see vrs5ctl --help"), qPrintable(run.err));
    QVERIFY(!QFile::exists(path("x.vr5")));
    // --settings with no value is a wrong command line too.
    QCOMPARE(CtlRun::Start({"rebuild", "--settings"}).exitCode, 1);
}

QTEST_GUILESS_MAIN(TestVrs5ctlConfig)
#include "tst_vrs5ctl_config.moc"
