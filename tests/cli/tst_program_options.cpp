// The command lines of the three programs as a Debian user meets them:
// --version from the build's one version, --help without a display, and a
// wrong command line told in one line.
#include "shell/program_version.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// exitCode stays -1 when the program fails to start, runs past the 30-second wait or crashes. That
// way it never matches the 0 or 1 the tests expect.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Without a display: QApplication would abort there, so whatever answers
// must answer before it.
Run Start(const QString &program, const QStringList &args)
{
    // Starts from the test's own environment and removes only the variables that would point
    // QApplication at a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run run;
    // A program that hangs costs at most 30 seconds, then returns the default Run with empty
    // output.
    if (!p.waitForStarted() || !p.waitForFinished(30000))
        return run;
    // A crash counts as -1 even though QProcess still reports some exit code for it.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// The three program paths come from compile definitions given by the build, so the tests run the
// binaries just built.
const QString kCtl = QStringLiteral(VRS5CTL_PATH);
const QString kDevsim = QStringLiteral(DEVSIM_PATH);
const QString kConfigurator = QStringLiteral(CONFIGURATOR_PATH);

} // namespace

class TestProgramOptions : public QObject {
    Q_OBJECT
private slots:
    void version_data();
    void version();
    void help_data();
    void help();
    void usageErrors_data();
    void usageErrors();
};

void TestProgramOptions::version_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addRow("vrs5ctl") << kCtl << "vrs5ctl";
    QTest::addRow("vrs5-devsim") << kDevsim << "vrs5-devsim";
    QTest::addRow("vrs5-configurator") << kConfigurator << "vrs5-configurator";
}

// The version the about box and the status bar show, made from the
// project's version.
void TestProgramOptions::version()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    const Run run = Start(program, {"--version"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Expects exactly one line, for example "vrs5ctl (vrs5-configurator) " followed by
    // ProgramVersion() and a newline, and nothing on standard error.
    QCOMPARE(run.out, QStringLiteral("%1 (vrs5-configurator) %2\n").arg(name, vrs::ProgramVersion()));
    // ProgramVersion must be PROJECT_VERSION plus one more dot-separated number. With
    // PROJECT_VERSION "1.2", "1.2.37" matches, but "1.2" and "1.2.x" do not. escape makes the dots
    // in PROJECT_VERSION literal.
    QVERIFY(QRegularExpression(QStringLiteral("^%1\\.\\d+$").arg(QRegularExpression::escape(PROJECT_VERSION)))
                .match(vrs::ProgramVersion())
                .hasMatch());
}

// shows: lines the help holds, the first one first.
void TestProgramOptions::help_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("shows");
    QTest::addRow("vrs5ctl") << kCtl << QStringList{"--help"}
                             << QStringList{"Usage: vrs5ctl COMMAND [OPTION]... [ARG]...", "  set FILE PATH=VALUE...",
                                            "  --version ", "Exit status:"};
    QTest::addRow("vrs5ctl command") << kCtl << QStringList{"set", "--help"}
                                     << QStringList{"Usage: vrs5ctl set FILE PATH=VALUE... [-o OUT [--force]]",
                                                    "  -o OUT ", "  --force ", "  -h, --help "};
    // --help given before a command still shows that command's help, not the general one.
    QTest::addRow("vrs5ctl help before the command") << kCtl << QStringList{"--help", "info"}
                                                     << QStringList{"Usage: vrs5ctl info PORTS",
                                                                    "  --port P ", "  --all-ports "};
    QTest::addRow("vrs5-devsim") << kDevsim << QStringList{"-h"}
                                 << QStringList{"Usage: vrs5-devsim [options]", "  --register "};
    QTest::addRow("vrs5-configurator") << kConfigurator << QStringList{"--help"}
                                       << QStringList{"Usage: vrs5-configurator [options] [files...]", "  --demo "};
}

void TestProgramOptions::help()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QStringList, shows);
    const Run run = Start(program, args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The first expected line must be the very first line of output, ending in a newline, not just
    // somewhere in it.
    QVERIFY2(run.out.startsWith(shows.first() + u'\n'), qPrintable(run.out));
    // The other lines only need to appear somewhere. Their trailing spaces, as in "  --port P ",
    // keep a longer option name from matching.
    for (const QString &line : shows)
        QVERIFY2(run.out.contains(line), qPrintable(line));
}

// The whole line on standard error; nothing on standard output.
void TestProgramOptions::usageErrors_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    // Wraps a message in the form every vrs5ctl usage error shares. ctl("no command given") gives
    // "vrs5ctl: no command given; see vrs5ctl --help".
    const auto ctl = [](const char *what) {
        return QStringLiteral("vrs5ctl: %1; see vrs5ctl --help").arg(QString::fromUtf8(what));
    };
    QTest::addRow("option the command does not take") << kCtl << QStringList{"info", "--yes"}
                                                      << ctl("info takes no --yes");
    QTest::addRow("short option") << kCtl << QStringList{"decode", "-x", "f.vr5"} << ctl("decode takes no -x");
    QTest::addRow("no command") << kCtl << QStringList{} << ctl("no command given");
    QTest::addRow("unknown command") << kCtl << QStringList{"frobnicate"} << ctl("unknown command \"frobnicate\"");
    QTest::addRow("unknown option before the command") << kCtl << QStringList{"--frobnicate", "info"}
                                                       << ctl("unknown option --frobnicate");
    QTest::addRow("missing value") << kCtl << QStringList{"read", "--type", "zmt", "--port"}
                                   << ctl("read: missing value after '--port'");
    // --force is a switch, so "--force=yes" is refused rather than read as a value.
    QTest::addRow("value to a switch") << kCtl << QStringList{"new", "--force=yes", "zmt", "x.vr5"}
                                       << ctl("new: unexpected value after '--force'");
    QTest::addRow("switch twice") << kCtl << QStringList{"decode", "--raw", "--raw", "f.vr5"}
                                  << ctl("--raw given twice");
    QTest::addRow("command without its file") << kCtl << QStringList{"decode"} << ctl("decode takes one FILE");
    QTest::addRow("unknown type") << kCtl << QStringList{"new", "vrs", "x.vr5"}
                                  << ctl("unknown type \"vrs\": plm, ntrv or zmt");
    QTest::addRow("set without a value") << kCtl << QStringList{"set", "f.vr5"}
                                         << ctl("set takes FILE and at least one PATH=VALUE");
    QTest::addRow("set without =") << kCtl << QStringList{"set", "f.vr5", "whmeter.id"}
                                   << ctl("set takes PATH=VALUE, not \"whmeter.id\"");
    QTest::addRow("set --force without -o") << kCtl << QStringList{"set", "f.vr5", "whmeter.id=1", "--force"}
                                            << ctl("--force goes with -o");
    // "-" means standard input, which cannot be written back in place, so -o is required.
    QTest::addRow("set standard input in place") << kCtl << QStringList{"set", "-", "whmeter.id=1"}
                                                 << ctl("set needs -o OUT for a FILE read from standard input");
    QTest::addRow("device option to diff of two files") << kCtl << QStringList{"diff", "a", "b", "--yes"}
                                                        << ctl("diff A B takes no --yes; it goes with --port");
    QTest::addRow("devsim unknown option") << kDevsim << QStringList{"--frobnicate"}
                                           << "vrs5-devsim: unknown option --frobnicate; see vrs5-devsim --help";
    QTest::addRow("devsim bad number") << kDevsim << QStringList{"--baud", "fast"}
                                       << "vrs5-devsim: --baud needs a whole number of at least 1; "
                                          "see vrs5-devsim --help";
    QTest::addRow("devsim stray argument") << kDevsim << QStringList{"extra"}
                                           << "vrs5-devsim: unexpected argument \"extra\"; see vrs5-devsim --help";
    QTest::addRow("configurator unknown option")
        << kConfigurator << QStringList{"--frobnicate"}
        << "vrs5-configurator: unknown option --frobnicate; see vrs5-configurator --help";
    // Qt's own options are taken by QApplication; what is left is judged.
    QTest::addRow("configurator after Qt's options")
        << kConfigurator << QStringList{"-platform", "offscreen", "--frobnicate"}
        << "vrs5-configurator: unknown option --frobnicate; see vrs5-configurator --help";
}

void TestProgramOptions::usageErrors()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    const Run run = Start(program, args);
    // Usage errors exit with 1, and standard error must hold exactly the one expected line and its
    // newline.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, line + u'\n');
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_program_options.moc"
