/*
 * Runs the built vrs5ctl tool, found through the VRS5CTL_PATH macro, as a child process and checks
 * its stdout, stderr and exit code. initTestCase writes the input files into a temporary folder
 * once. run_data rows refer to those files as @name, and run swaps in the full path. Exit code 0
 * means success, 1 a wrong command line and 2 bad input or files, and every failure writes exactly
 * one stderr line. Encoded .vr5 files are made with EncodeConfig and the same second argument,
 * 38117, that the tool's own output is checked against.
 */
#include "config/codec.h"
#include "config/json.h"

#include <QtTest>

using namespace vrs;

namespace {

// The leading bytes, the spaces and the trailing comma after the last member all fail to appear in
// kReadable and kCompact. So the tool must accept them on reading, and the printers must drop
// them.
const QByteArray kDocument = "\xEF\xBB\xBF { \"whmeter\": {\"en\": true, \"name\": \"\xD0\x96/\", \"id\": 1,} }";
// This is the readable form the tool prints for kDocument; the slash stays unescaped.
const QByteArray kReadable = "{\r\n\t\"whmeter\": {\r\n\t\t\"en\": true,\r\n\t\t\"name\": \"\xD0\x96/\",\r\n"
                             "\t\t\"id\": 1\r\n\t}\r\n}";
const QByteArray kCompact = "{\"whmeter\":{\"en\":true,\"name\":\"\xD0\x96/\",\"id\":1}}";

} // namespace

class TestVrs5ctl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void encodeWritesConfigFile();

private:
    QString path(const QString &name) const { return FDir.filePath(name); }
    // The folder is created once for the whole class, so the files from initTestCase are there for
    // every row.
    QTemporaryDir FDir;
};

void TestVrs5ctl::initTestCase()
{
    QVERIFY(FDir.isValid());
    // doc.vr5 wraps kReadable rather than kDocument, so decoding it must give kReadable exactly.
    const QList<QPair<QString, QByteArray>> files = {
        {"doc.json", kDocument},
        {"list.json", "[1, 2]"},
        {"broken.json", "{\"a\": 1"},
        {"doc.vr5", EncodeConfig(kReadable, 38117)},
        {"garbage.vr5", "not base64 at all"},
        {"list.vr5", EncodeConfig("[1, 2]", 38117)},
    };
    for (const auto &f : files) {
        QFile file(path(f.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.second);
    }
}

// Arguments may name files in the test folder as "@name"; "stdout" is
// compared whole, "stderr" only checked to contain the text.
void TestVrs5ctl::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("error");

    QTest::addRow("help") << QStringList{"--help"} << QByteArray() << 0 << QByteArray() << "";
    QTest::addRow("command help") << QStringList{"decode", "--help"} << QByteArray() << 0 << QByteArray() << "";
    QTest::addRow("no command") << QStringList{} << QByteArray() << 1 << QByteArray() << "no command given";
    QTest::addRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 1 << QByteArray()
                                     << "frobnicate";
    QTest::addRow("decode without file") << QStringList{"decode"} << QByteArray() << 1 << QByteArray()
                                         << "decode takes one FILE";
    QTest::addRow("encode one argument") << QStringList{"encode", "@doc.json"} << QByteArray() << 1
                                         << QByteArray() << "encode takes IN and OUT";
    QTest::addRow("print without layout") << QStringList{"print", "@doc.json"} << QByteArray() << 1
                                          << QByteArray() << "print takes one layout";
    QTest::addRow("print two layouts") << QStringList{"print", "--compact", "--readable", "@doc.json"}
                                       << QByteArray() << 1 << QByteArray() << "print takes one layout";
    QTest::addRow("print unknown option") << QStringList{"print", "--pretty", "@doc.json"} << QByteArray()
                                          << 1 << QByteArray() << "print takes no --pretty";

    // Every printed document ends with a line break.
    QTest::addRow("decode") << QStringList{"decode", "@doc.vr5"} << QByteArray() << 0 << kReadable + '\n' << "";
    // An argument of - reads stdin; run writes the input column to the process and then closes the
    // channel.
    QTest::addRow("decode stdin") << QStringList{"decode", "-"} << EncodeConfig(kReadable, 38117) << 0
                                  << kReadable + '\n' << "";
    // Bytes that do not decode to JSON are refused with exit code 2, and the message is matched
    // only as a substring.
    QTest::addRow("decode refuses what is not JSON") << QStringList{"decode", "@garbage.vr5"} << QByteArray()
                                                     << 2 << QByteArray() << "garbage.vr5: не является файлом";
    // A valid JSON list is still refused, because decode takes only an object.
    QTest::addRow("decode refuses a JSON list") << QStringList{"decode", "@list.vr5"} << QByteArray() << 2
                                                << QByteArray() << "list.vr5";
    // --raw skips the JSON check and writes DecodeConfig's bytes as they are, with no line break
    // added.
    QTest::addRow("decode --raw shows any bytes") << QStringList{"decode", "--raw", "@garbage.vr5"} << QByteArray()
                                                  << 0 << DecodeConfig("not base64 at all", 38117) << "";
    QTest::addRow("decode missing file") << QStringList{"decode", "@missing.vr5"} << QByteArray() << 2
                                         << QByteArray() << "missing.vr5: cannot open";
    QTest::addRow("print readable") << QStringList{"print", "--readable", "@doc.json"} << QByteArray() << 0
                                    << kReadable + '\n' << "";
    QTest::addRow("print compact stdin") << QStringList{"print", "--compact", "-"} << kDocument << 0
                                         << kCompact + '\n' << "";
    // The layout option may follow the file name.
    QTest::addRow("print layout after file") << QStringList{"print", "@doc.json", "--compact"} << QByteArray()
                                             << 0 << kCompact + '\n' << "";
    QTest::addRow("print list") << QStringList{"print", "--compact", "@list.json"} << QByteArray() << 2
                                << QByteArray() << "list.json: JSON text is not an object";
    QTest::addRow("print broken") << QStringList{"print", "--compact", "@broken.json"} << QByteArray() << 2
                                  << QByteArray() << "broken.json: not valid JSON";
    // Empty input is not valid JSON, and standard input is named <stdin> in the message.
    QTest::addRow("print empty stdin") << QStringList{"print", "--compact", "-"} << QByteArray() << 2
                                       << QByteArray() << "<stdin>: not valid JSON";
    QTest::addRow("print missing") << QStringList{"print", "--readable", "@missing.json"} << QByteArray() << 2
                                   << QByteArray() << "missing.json";
    QTest::addRow("encode broken") << QStringList{"encode", "@broken.json", "@out-broken.vr5"} << QByteArray()
                                   << 2 << QByteArray() << "broken.json";
    QTest::addRow("encode list") << QStringList{"encode", "@list.json", "@out-list.vr5"} << QByteArray() << 2
                                 << QByteArray() << "list.json";
    // The folder does not exist, so writing fails, and the error names the output file.
    QTest::addRow("encode into missing folder")
        << QStringList{"encode", "@doc.json", "@no/folder/out.vr5"} << QByteArray() << 2 << QByteArray()
        << "out.vr5";
}

void TestVrs5ctl::run()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QString, error);

    QStringList outputs;
    // args is a fetched copy, so rewriting it in place touches only this row.
    for (QString &arg : args) {
        if (arg.startsWith('@'))
            arg = path(arg.mid(1));
        // .vr5 arguments containing "out" are collected as outputs, to check afterwards that a
        // failing encode left no file.
        if (arg.endsWith(".vr5") && arg.contains("out"))
            outputs << arg;
    }
    QProcess p;
    p.start(VRS5CTL_PATH, args);
    QVERIFY(p.waitForStarted());
    // The input is written even when empty, and closing the channel gives the tool end of input,
    // so rows reading - never wait for more.
    p.write(input);
    p.closeWriteChannel();
    // The wait is limited to thirty seconds, so a hanging tool fails the row instead of blocking
    // the run.
    QVERIFY(p.waitForFinished(30000));
    const QByteArray out = p.readAllStandardOutput();
    const QString err = QString::fromUtf8(p.readAllStandardError());

    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // For help, only the first words of stdout are checked, since the table holds no full usage
    // text.
    if (exitCode == 0 && args.contains("--help"))
        QVERIFY(out.startsWith("Usage: vrs5ctl"));
    else
        QCOMPARE(out, output);
    // An empty expected error matches any stderr; the checks below make that stricter for each
    // exit code.
    QVERIFY2(err.contains(error), qPrintable(err));
    // A wrong command line and bad input are each told in one line.
    if (exitCode == 1 || exitCode == 2)
        QCOMPARE(err.count('\n'), 1);
    // Success must write nothing to stderr.
    if (exitCode == 0)
        QVERIFY2(err.isEmpty(), qPrintable(err));
    for (const QString &file : outputs)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
}

// The tool writes exactly what the program's save writes.
void TestVrs5ctl::encodeWritesConfigFile()
{
    const QString out = path("written.vr5");
    QProcess p;
    p.start(VRS5CTL_PATH, {"encode", path("doc.json"), out});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The tool reads the lenient doc.json but writes the encoded readable form, with no trailing
    // break, byte for byte as EncodeConfig makes it.
    QCOMPARE(file.readAll(), EncodeConfig(kReadable, 38117));
}

QTEST_GUILESS_MAIN(TestVrs5ctl)
#include "tst_vrs5ctl.moc"
