// The bash completion of vrs5ctl, run by bash itself: complete.sh sources
// bash-completion and the completion file, and prints what Tab would offer.
#include "ctl_process.h"

#include <QDir>
#include <QtTest>

namespace {

// Path of the bash-completion library that complete.sh sources; without it no completion can run,
// so initTestCase skips every test of this class.
const QString kBashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

} // namespace

// Each test slot asks a fresh bash through Complete; initTestCase has to fill FDir first, since
// the file completions are read from that folder.
class TestVrs5ctlCompletion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void candidates_data();
    void candidates();
    void portsOfThePortList();

private:
    QStringList Complete(const QStringList &words) const;

    // Temporary folder that each bash run works in; QTemporaryDir removes it with the test object.
    QTemporaryDir FDir;
};

void TestVrs5ctlCompletion::initTestCase()
{
    if (!QFile::exists(kBashCompletion))
        QSKIP("bash-completion is not installed (scripts/deps.sh installs it)");
    QVERIFY(FDir.isValid());
    // The files are left empty, because the completion sees only their names; d.txt appears in no
    // expected list, so it shows which kinds are filtered out.
    for (const char *name : {"a.vr5", "b.json", "c.vff", "d.txt", "e.pdf"}) {
        QFile file(FDir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The subfolder is expected in every file list, whatever kind of file is asked for, so one can
    // still go down into folders.
    QVERIFY(QDir(FDir.path()).mkdir("sub"));
}

// What Tab offers after "vrs5ctl WORDS...", sorted; the last word is the one
// being completed.  Files are looked for in a folder with one file of each
// kind and a subfolder.
QStringList TestVrs5ctlCompletion::Complete(const QStringList &words) const
{
    QProcess bash;
    bash.setWorkingDirectory(FDir.path());
    // The three paths go first and the words after them; the last word, possibly empty, is the one
    // Tab is pressed on.
    bash.start(QStringLiteral("bash"), QStringList{COMPLETE_SCRIPT, COMPLETION_FILE, VRS5CTL_PATH} + words);
    // Thirty seconds at most. A failed run comes back as a one-item list holding bash's standard
    // error, so the QCOMPARE in candidates prints why instead of a bare mismatch.
    if (!bash.waitForFinished(30000) || bash.exitCode() != 0)
        return {QStringLiteral("bash failed: ") + QString::fromLocal8Bit(bash.readAllStandardError())};
    // One candidate per line; with empty lines skipped, an offer of nothing becomes an empty list,
    // as the rows expecting QStringList{} need.
    QStringList offered = QString::fromLocal8Bit(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Sorted so that the comparison does not depend on the order bash gives; the expected lists
    // are written sorted too.
    offered.sort();
    return offered;
}

void TestVrs5ctlCompletion::candidates_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");
    // An empty word before any command completes to the full list of commands.
    QTest::addRow("commands") << QStringList{""}
                              << QStringList{"backup", "check", "decode", "diff", "encode", "flash", "info", "journal",
                                             "lint", "new", "ports", "print", "read", "rebuild", "report", "restore",
                                             "set", "write"};
    QTest::addRow("commands by their start") << QStringList{"re"}
                                             << QStringList{"read", "rebuild", "report", "restore"};
    QTest::addRow("options before a command")
        << QStringList{"--"} << QStringList{"--help", "--journal-db", "--settings", "--version"};
    QTest::addRow("options of a command")
        << QStringList{"info", "--"}
        << QStringList{"--all-ports", "--delay", "--help", "--journal-db", "--json", "--port", "--settings",
                       "--tries", "--version"};
    // After the file and the assignment of set, a lone "-" still offers the options, the short -o
    // among them.
    QTest::addRow("options after its arguments")
        << QStringList{"set", "a.vr5", "whmeter.id=1", "-"}
        << QStringList{"--force", "--help", "--journal-db", "--settings", "--version", "-o"};
    // The --port value "P" is only a word here; completion is expected to offer the types without
    // looking at it.
    QTest::addRow("--type") << QStringList{"read", "--port", "P", "--type", ""} << QStringList{"ntrv", "plm", "zmt"};
    QTest::addRow("type of new") << QStringList{"new", ""} << QStringList{"ntrv", "plm", "zmt"};
    QTest::addRow("--kind") << QStringList{"journal", "--kind", ""}
                            << QStringList{"backup", "flash", "read", "restore", "write"};
    QTest::addRow("--result") << QStringList{"journal", "--serial", "A1", "--result", "c"} << QStringList{"cancelled"};
    // The value of the global --journal-db before the command is skipped over to find "journal",
    // and --since, whose value is free text, offers nothing.
    QTest::addRow("nothing for a value") << QStringList{"--journal-db", "postgresql://db/j", "journal", "--since", ""}
                                         << QStringList{};
    // The file new writes, like the -o of backup, offers only .vr5 files, plus folders.
    QTest::addRow("file of new") << QStringList{"new", "zmt", ""} << QStringList{"a.vr5", "sub"};
    QTest::addRow("-o") << QStringList{"backup", "--port", "P", "-o", ""} << QStringList{"a.vr5", "sub"};
    QTest::addRow("file of report") << QStringList{"report", ""} << QStringList{"a.vr5", "b.json", "sub"};
    // The -o of report offers .pdf files, while its input is a .vr5 file or JSON text.
    QTest::addRow("-o of report") << QStringList{"report", "a.vr5", "-o", ""} << QStringList{"e.pdf", "sub"};
    QTest::addRow("JSON text to encode") << QStringList{"encode", ""} << QStringList{"b.json", "sub"};
    QTest::addRow("file encode writes") << QStringList{"encode", "b.json", ""} << QStringList{"a.vr5", "sub"};
    QTest::addRow("configuration or JSON text") << QStringList{"write", "--port", "P", "--yes", ""}
                                                << QStringList{"a.vr5", "b.json", "sub"};
    // Options before the firmware do not change what is offered: only .vff files.
    QTest::addRow("firmware") << QStringList{"flash", "--all-ports", "--no", ""} << QStringList{"c.vff", "sub"};
    QTest::addRow("second file of diff") << QStringList{"diff", "a.vr5", ""}
                                         << QStringList{"a.vr5", "b.json", "sub"};
    QTest::addRow("every file of lint") << QStringList{"lint", "a.vr5", "b.json", ""}
                                        << QStringList{"a.vr5", "b.json", "sub"};
    // diff takes exactly two files, so after the second there is nothing to offer.
    QTest::addRow("nothing after the last argument") << QStringList{"diff", "a.vr5", "b.json", ""} << QStringList{};
    QTest::addRow("no file for read") << QStringList{"read", "--port", "P", "--type", "zmt", ""} << QStringList{};
}

void TestVrs5ctlCompletion::candidates()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QCOMPARE(Complete(words), offered);
}

// A simulated device registers itself in the port list the completion asks.
void TestVrs5ctlCompletion::portsOfThePortList()
{
    // The simulated device registers its path in the port list; the --port completions of write
    // and info are expected to list it.
    SimProcess sim({"--register"});
    QVERIFY(!sim.Path().isEmpty());
    QVERIFY2(Complete({"write", "--port", ""}).contains(sim.Path()), qPrintable(sim.Path()));
    // Dropping the last character leaves a prefix that must complete to the whole path and to
    // nothing else.
    QCOMPARE(Complete({"info", "--port", sim.Path().left(sim.Path().size() - 1)}), QStringList{sim.Path()});
}

QTEST_GUILESS_MAIN(TestVrs5ctlCompletion)
#include "tst_vrs5ctl_completion.moc"
