/*
 * Tests the configuration file layer: WriteConfigFile stores an encoded readable JSON print,
 * ReadConfigFile reads it back, and DecodeConfigText decides whether bytes open as a
 * configuration. Failed reads must leave the caller's value as it was, and failed reads or writes
 * must name the file's path in the error. A failed save must keep the old file and leave no other
 * file beside it. FileSizeLimit forces such a failure by lowering the process's file size limit
 * for one scope.
 */
#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"

#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace vrs;

namespace {

TJsonValue rootWith(const QStringList &keys)
{
    TJsonValue root = TJsonValue::object();
    for (const QString &key : keys)
        root.add(key, TJsonValue::object());
    return root;
}

TJsonValue zmtRoot(const QString &name)
{
    TJsonValue zmt = TJsonValue::object();
    zmt.add("en", true);
    zmt.add("name", name);
    zmt.add("id", 1);
    TJsonValue root = TJsonValue::object();
    root.add("whmeter", zmt);
    return root;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Makes writes beyond a few kilobytes fail with EFBIG, which holds even for
// root, unlike folder permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
        // ending the test process.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        // FOk stays false when the limit cannot be set, and the test that uses it then skips.
        FOk = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // Puts back the limit first and the handler after, the reverse of the constructor's order.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool ok() const { return FOk; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
    bool FOk = false;
};

} // namespace

class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    void writeThenRead();
    void decodeText_data();
    void decodeText();
    void readErrors_data();
    void readErrors();
    void saveIntoMissingFolder();
    void failedSaveKeepsOldFile();

private:
    QTemporaryDir FDir;
};

void TestConfigFile::writeThenRead()
{
    const QString path = FDir.filePath("zmt.vr5");
    const TJsonValue root = zmtRoot(QStringLiteral("Счётчик №1 — 日本"));
    QString error;
    QVERIFY2(WriteConfigFile(path, root, &error), qPrintable(error));

    const QByteArray file = readAll(path);
    QCOMPARE(file, EncodeConfig(PrintReadable(root), 38117));
    // Every encoded byte must be a letter, digit, '+' or '/'. No padding '=' and no line breaks
    // are allowed.
    for (char c : file)
        QVERIFY(std::isalnum(uchar(c)) || c == '+' || c == '/');

    TJsonValue back;
    QVERIFY2(ReadConfigFile(path, &back, &error), qPrintable(error));
    QCOMPARE(back, root);
    QVERIFY(back.find(QStringLiteral("whmeter")));
}

void TestConfigFile::decodeText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");
    const auto encode = [](const char *text) { return EncodeConfig(text, kConfigKey); };
    QTest::addRow("object") << encode(R"({"ntrv":{}})") << true;
    QTest::addRow("with byte-order mark") << encode("\xEF\xBB\xBF{\"ntrv\":{}}") << true;
    QTest::addRow("empty file") << QByteArray() << false;
    QTest::addRow("list is not a configuration") << encode("[1]") << false;
    QTest::addRow("string is not a configuration") << encode(R"("asudd")") << false;
    // The same text with its first encoded byte changed must no longer open.
    QTest::addRow("other key") << encode(R"({"ntrv":{}})").replace(0, 1, "A") << false;
    QTest::addRow("plain JSON is not a file") << QByteArray(R"({"ntrv":{}})") << false;
    // Decoding is strict: two bytes of line break after the fourth byte make the text refused.
    QTest::addRow("line breaks inserted") << encode(R"({"ntrv":{}})").insert(4, "\r\n") << false;
}

void TestConfigFile::decodeText()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);
    QCOMPARE(bool(DecodeConfigText(file)), opens);
}

void TestConfigFile::readErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addRow("missing") << "missing.vr5" << QByteArray() << "Не удалось открыть файл";
    QTest::addRow("empty") << "empty.vr5" << QByteArray("") << "не является файлом конфигурации";
    QTest::addRow("garbage") << "garbage.vr5" << QByteArray("hello world") << "не является файлом конфигурации";
    // "." names the temporary folder itself, which cannot be read as a file.
    QTest::addRow("folder") << "." << QByteArray() << "Не удалось";
}

void TestConfigFile::readErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = FDir.filePath(name);
    // A null QByteArray means no file is written: the "missing" and "folder" rows. The "empty"
    // row's QByteArray("") is non-null, so an empty file is created.
    if (!content.isNull())
        writeAll(path, content);
    TJsonValue root = rootWith({"kept"});
    QString error;
    QVERIFY(!ReadConfigFile(path, &root, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The failed read must leave root holding exactly the object it held before.
    QCOMPARE(root, rootWith({"kept"}));
}

void TestConfigFile::saveIntoMissingFolder()
{
    const QString path = FDir.filePath("no/such/folder/x.vr5");
    QString error;
    QVERIFY(!WriteConfigFile(path, zmtRoot("x"), &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

void TestConfigFile::failedSaveKeepsOldFile()
{
    // A folder of its own, so the entry list below sees only this test's files.
    QTemporaryDir dir;
    const QString path = dir.filePath("old.vr5");
    QString error;
    QVERIFY(WriteConfigFile(path, zmtRoot("old"), &error));
    const QByteArray old = readAll(path);
    QVERIFY(old.size() < 1024);

    // A 100000-character name makes the new file far larger than the 4096-byte limit, while the
    // old file stays under 1024 bytes.
    const TJsonValue big = zmtRoot(QString(100000, QChar('x')));
    {
        FileSizeLimit limit(4096);
        if (!limit.ok())
            QSKIP("cannot limit the file size here");
        QVERIFY(!WriteConfigFile(path, big, &error));
    }
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QCOMPARE(readAll(path), old);
    // Hidden files are listed too, so a dot-named leftover file would also fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.vr5"});
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_config_file.moc"
