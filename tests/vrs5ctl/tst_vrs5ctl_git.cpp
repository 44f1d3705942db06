// Configurations kept in git: with vrs5ctl decode as the textconv of ".vr5"
// files, git diff and git log -p show the values that changed.
#include "ctl_process.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestVrs5ctlGit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void historyShowsTheChangedKey_data();
    void historyShowsTheChangedKey();

private:
    // Runs git in the repository; false when it fails.
    bool Git(const QStringList &args, QByteArray *out = nullptr);

    QTemporaryDir FRepo;
};

bool TestVrs5ctlGit::Git(const QStringList &args, QByteArray *out)
{
    QProcess git;
    git.setWorkingDirectory(FRepo.path());
    git.start(QStringLiteral("git"), args);
    if (!git.waitForFinished(30000) || git.exitCode() != 0) {
        qWarning("git %s: %s", qPrintable(args.join(u' ')), git.readAllStandardError().constData());
        return false;
    }
    if (out)
        *out = git.readAllStandardOutput();
    return true;
}

// A repository as the README sets one up, with two commits of one file:
// a new ZMT configuration, then its name changed.
void TestVrs5ctlGit::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        QSKIP("git is not installed");
    QVERIFY(FRepo.isValid());
    QVERIFY(Git({"init", "-q"}));
    QVERIFY(Git({"config", "user.name", "Test"}));
    QVERIFY(Git({"config", "user.email", "test@example.com"}));
    QVERIFY(Git({"config", "commit.gpgsign", "false"}));
    QVERIFY(Git({"config", "diff.vr5.textconv", QStringLiteral(VRS5CTL_PATH " decode")}));
    QFile attributes(FRepo.filePath(".gitattributes"));
    QVERIFY(attributes.open(QIODevice::WriteOnly));
    attributes.write("*.vr5 diff=vr5 whitespace=cr-at-eol\n");
    attributes.close();

    const QString site = FRepo.filePath("site.vr5");
    QCOMPARE(CtlRun::Start({"new", "zmt", site}).exitCode, 0);
    QVERIFY(Git({"add", "."}));
    QVERIFY(Git({"commit", "-q", "-m", "new"}));
    QCOMPARE(CtlRun::Start({"set", site, "whmeter.name=Щит 3"}).exitCode, 0);
    QVERIFY(Git({"commit", "-q", "-a", "-m", "name"}));
}

void TestVrs5ctlGit::historyShowsTheChangedKey_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("readable");
    QTest::addRow("git diff") << QStringList{"diff", "HEAD~1", "HEAD"} << true;
    QTest::addRow("git log -p") << QStringList{"log", "-p", "--format=%s"} << true;
    QTest::addRow("git diff without the textconv") << QStringList{"diff", "--no-textconv", "HEAD~1", "HEAD"}
                                                   << false;
}

// The configuration's lines end in CR LF, as the file's text has them.
void TestVrs5ctlGit::historyShowsTheChangedKey()
{
    QFETCH(QStringList, args);
    QFETCH(bool, readable);
    QByteArray shown;
    QVERIFY(Git(args, &shown));
    QVERIFY(!shown.isEmpty());
    const QList<QByteArray> lines = shown.split('\n');
    QCOMPARE(lines.contains("-\t\t\"name\": \"\",\r"), readable);
    QCOMPARE(lines.contains("+\t\t\"name\": \"Щит 3\",\r"), readable);
    // Only the name changed.
    QCOMPARE(lines.contains("-\t\t\"id\": 1,\r"), false);
}

QTEST_GUILESS_MAIN(TestVrs5ctlGit)
#include "tst_vrs5ctl_git.moc"
