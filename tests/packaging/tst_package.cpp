// The Debian package made by `cpack -G DEB`: what it installs, and the
// packages it asks for, read from the programs themselves.
#include "install_tree.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsEveryFile();
    void dependsOnWhatTheProgramsLink_data();
    void dependsOnWhatTheProgramsLink();
    void reloadsUdevRulesOnInstall();
    void lintianFindsNothing();

private:
    QString DpkgDeb(const QStringList &args)
    {
        const ToolRun run = RunTool(QStringLiteral("dpkg-deb"), args);
        // A failing run is only logged; its output is still returned, so the caller's check on
        // that text fails instead.
        if (!run.Ok())
            qWarning("dpkg-deb %s: %s", qPrintable(args.join(u' ')), qPrintable(run.output));
        return run.output;
    }

    // Holds cpack's output; FDeb is the one .deb found there.
    QTemporaryDir FDir;
    QString FDeb;
};

void TestPackage::initTestCase()
{
    // Skipping in initTestCase skips every test of this class.
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/deps.sh installs it)").arg(tool)));
    QVERIFY(FDir.isValid());
    const ToolRun cpack = RunTool(QStringLiteral(VRS_CPACK),
                                  {"-G", "DEB", "--config", VRS_BUILD_DIR "/CPackConfig.cmake",
                                   "-B", FDir.path()});
    QVERIFY2(cpack.Ok(), qPrintable(cpack.output));
    const QStringList debs = QDir(FDir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one .deb must come out, so FDeb is unambiguous.
    QCOMPARE(debs.size(), 1);
    FDeb = FDir.filePath(debs.first());
}

void TestPackage::installsEveryFile()
{
    // Lines such as "-rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/vrs5ctl".
    QMap<QString, QString> modes;
    for (const QString &line : DpkgDeb({"--contents", FDeb}).split(u'\n', Qt::SkipEmptyParts))
        modes.insert(line.section(u' ', -1), line.left(10));
    for (const InstalledFile &file : ExpectedFiles()) {
        const QString entry = QStringLiteral("./") + file.path;
        QVERIFY2(modes.contains(entry), qPrintable(entry));
        QCOMPARE(modes.value(entry).at(3) == u'x', file.executable);
    }
}

// What the programs link, and the font the reports are set in.
void TestPackage::dependsOnWhatTheProgramsLink_data()
{
    QTest::addColumn<QString>("package");
    for (const char *p : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6",
                          "libqt6printsupport6", "fonts-dejavu-core", "libqt6sql6", "libqt6sql6-sqlite",
                          "libqt6sql6-psql", "libc6", "libstdc++6"})
        QTest::addRow("%s", p) << QString::fromLatin1(p);
}

void TestPackage::dependsOnWhatTheProgramsLink()
{
    QFETCH(QString, package);
    const QString depends = DpkgDeb({"--field", FDeb, "Depends"});
    // The name must be bounded by the start, a space, comma or '|', and by a space, comma or the
    // end, so "libqt6sql6" is not found inside "libqt6sql6-sqlite"; escaping keeps the "+" in
    // "libstdc++6" literal.
    const QRegularExpression named(QStringLiteral("(^|[ ,|])%1( |,|$)").arg(QRegularExpression::escape(package)));
    QVERIFY2(named.match(depends).hasMatch(), qPrintable(depends));
}

void TestPackage::reloadsUdevRulesOnInstall()
{
    // Prints the package's postinst control script.
    const QString script = DpkgDeb({"--info", FDeb, "postinst"});
    QVERIFY2(script.contains(QStringLiteral("udevadm control --reload-rules")), qPrintable(script));
}

// No error and no warning; what is left are informational tags (README).
void TestPackage::lintianFindsNothing()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (scripts/deps.sh installs it)");
    // A found error or warning fails lintian's run; the output is also scanned for lines starting
    // with "E: " or "W: ".
    const ToolRun run = RunTool(lintian, {"--fail-on", "error,warning", FDeb});
    QVERIFY2(run.Ok(), qPrintable(run.output));
    const QRegularExpression tag(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
    QVERIFY2(!tag.match(run.output).hasMatch(), qPrintable(run.output));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
