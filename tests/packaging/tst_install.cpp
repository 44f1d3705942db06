// `cmake --install` into a temporary DESTDIR: every file where the desktop,
// the MIME database and udev look for it, in a form their tools accept.
#include "install_tree.h"

#include "config/config_file.h"
#include "devices/device_factory.h"
#include "programmer/firmware_image.h"
#include "programmer/port_list.h"

#include "vrs_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace vrs;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so the caller's content checks fail instead of
    // the test stopping here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The key=value lines of the [Desktop Entry] group (untranslated keys only).
QMap<QString, QString> DesktopEntry(const QByteArray &text)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    // A group header switches the state, so keys of any later group are ignored until another
    // [Desktop Entry] header appears.
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.contains(u'=') && !line.startsWith(u'#'))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFileInstalled();
    void validators_data();
    void validators();
    void desktopEntryOpensConfigurations();
    void iconsRenderedAtTheirSizes();
    void mimeTypeKnowsTheProgramsFiles();
    void udevRuleMatchesTheAdapter();
    void demoFirmwareIsAcceptedByTheProgrammer();
    void manPagesRender_data();
    void manPagesRender();

private:
    // Maps a path such as "usr/bin/vrs5ctl" into the temporary install root.
    QString Installed(const QString &relative) const { return FRoot.filePath(relative); }

    // The DESTDIR of the install made in initTestCase; every later test reads from it, and it is
    // deleted with the test object.
    QTemporaryDir FRoot;
};

void TestInstall::initTestCase()
{
    QVERIFY(FRoot.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR is put in front of the /usr prefix, so files land at <root>/usr/..., which matches
    // the relative paths in install_tree.h.
    env.insert(QStringLiteral("DESTDIR"), FRoot.path());
    const ToolRun install = RunTool(QStringLiteral(VRS_CMAKE),
                                    {"--install", VRS_BUILD_DIR, "--prefix", "/usr"}, env);
    // A failed install in initTestCase stops every test, with the tool's output as the message.
    QVERIFY2(install.Ok(), qPrintable(install.output));
}

void TestInstall::everyFileInstalled()
{
    for (const InstalledFile &file : ExpectedFiles()) {
        const QFileInfo info(Installed(file.path));
        // Each expected file must be a regular, non-empty file whose execute bit matches the list,
        // so a stray executable fails as well as a missing one.
        QVERIFY2(info.isFile(), qPrintable(file.path));
        QVERIFY2(info.size() > 0, qPrintable(file.path));
        QVERIFY2(info.isExecutable() == file.executable, qPrintable(file.path));
    }
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::addRow("desktop entry") << "desktop-file-validate" << QStringList()
                                   << QStringLiteral("usr/share/applications/%1.desktop").arg(AppId());
    QTest::addRow("AppStream metadata") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                        << QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(AppId());
}

void TestInstall::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    // The validator is looked up on PATH; if it is missing, only that row is skipped.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    const ToolRun run = RunTool(program, args << Installed(file));
    QVERIFY2(run.Ok(), qPrintable(run.output));
}

void TestInstall::desktopEntryOpensConfigurations()
{
    const auto entry = DesktopEntry(ReadAll(Installed(QStringLiteral("usr/share/applications/%1.desktop").arg(AppId()))));
    // The first word must be the bare program name, and it must be executable under usr/bin of
    // this install.
    const QStringList exec = entry.value(QStringLiteral("Exec")).split(u' ');
    QCOMPARE(exec.value(0), QStringLiteral("vrs5-configurator"));
    QVERIFY(QFileInfo(Installed(QStringLiteral("usr/bin/") + exec.value(0))).isExecutable());
    // The file the user opened reaches the program.
    QVERIFY2(exec.contains(QStringLiteral("%f")) || exec.contains(QStringLiteral("%F")),
             qPrintable(entry.value(QStringLiteral("Exec"))));
    // The list ends in ';', which gives an empty last element; contains is not affected.
    QVERIFY(entry.value(QStringLiteral("MimeType")).split(u';').contains(QStringLiteral("application/x-vrs5-config")));
    const QStringList categories = entry.value(QStringLiteral("Categories")).split(u';');
    QVERIFY(categories.contains(QStringLiteral("Utility")));
    QVERIFY(categories.contains(QStringLiteral("Engineering")));
    // The icon is named by the application id alone, with no path or extension.
    QCOMPARE(entry.value(QStringLiteral("Icon")), AppId());
}

void TestInstall::iconsRenderedAtTheirSizes()
{
    // Only checks that the SVG text holds an <svg element.
    QVERIFY(ReadAll(Installed(QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(AppId())))
                .contains("<svg"));
    for (const QString &size : IconSizes()) {
        const QImage image(Installed(PngIconPath(size)), "PNG");
        QVERIFY2(!image.isNull(), qPrintable(size));
        // A size entry "NN" must give an NN by NN image.
        QCOMPARE(image.size(), QSize(size.toInt(), size.toInt()));
        // Rendered, not blank: the corner is transparent, the middle is not.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 0);
    }
}

void TestInstall::mimeTypeKnowsTheProgramsFiles()
{
    QXmlStreamReader xml(ReadAll(Installed(QStringLiteral("usr/share/mime/packages/%1.xml").arg(AppId()))));
    QString type;
    QStringList globs;
    QStringList magic;
    while (!xml.atEnd()) {
        // Only opening tags matter; end tags, text and comments are passed over.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QStringLiteral("mime-type"))
            type = a.value(QStringLiteral("type")).toString();
        else if (xml.name() == QStringLiteral("glob"))
            globs << a.value(QStringLiteral("pattern")).toString();
        else if (xml.name() == QStringLiteral("match")) {
            // Each magic rule must be a plain string match at the start of the file, which is what
            // the startsWith check below relies on.
            QCOMPARE(a.value(QStringLiteral("type")), QStringLiteral("string"));
            QCOMPARE(a.value(QStringLiteral("offset")), QStringLiteral("0"));
            magic << a.value(QStringLiteral("value")).toString();
        }
    }
    // A malformed file stops the loop with an error, which is reported instead of the partial
    // results.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(type, QStringLiteral("application/x-vrs5-config"));
    // Exactly one glob is allowed, so any extra or differently cased pattern fails.
    QCOMPARE(globs, QStringList{QStringLiteral("*.vr5")});
    // The magic must hold for every file the program writes, whatever its type.
    QCOMPARE(magic.size(), 1);
    // For each of the three device types, the default model is built, encoded as config text, and
    // its first bytes are checked against the magic; the message shows the first 16 bytes.
    for (TDeviceType t : {dtPLM, dtNTRV, dtZMT}) {
        const QByteArray file = EncodeConfigText(CreateDeviceModel(t, TSiteDefaults())->BuildJSON());
        QVERIFY2(file.startsWith(magic.first().toLatin1()), file.left(16).constData());
    }
}

void TestInstall::udevRuleMatchesTheAdapter()
{
    // Four lower-case hex digits, zero-padded: a value of 0xab gives "00ab".
    const QString vid = QStringLiteral("%1").arg(kVrsUsbVendorId, 4, 16, QLatin1Char('0'));
    const QString pid = QStringLiteral("%1").arg(kVrsUsbProductId, 4, 16, QLatin1Char('0'));
    bool ttyAccess = false;
    bool modemManagerIgnores = false;
    // Captures a key with an optional {attribute}, its operator and the quoted value; key and
    // operator are joined, giving map keys such as "ATTRS{idVendor}==".
    const QRegularExpression pair(QStringLiteral("([A-Z_]+(?:\\{[A-Za-z_]+\\})?)\\s*(==|!=|\\+=|=)\\s*\"([^\"]*)\""));
    for (const QByteArray &raw : ReadAll(Installed(UdevRulePath())).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A multimap, because one line may carry several TAG+= assignments.
        QMultiMap<QString, QString> keys;
        for (auto m = pair.globalMatch(line); m.hasNext();) {
            const auto match = m.next();
            keys.insert(match.captured(1) + match.captured(2), match.captured(3));
        }
        // udev compares identifiers as text, in the kernel's lower case.
        const QString vendor = keys.value("ATTRS{idVendor}==", keys.value("ATTR{idVendor}=="));
        const QString product = keys.value("ATTRS{idProduct}==", keys.value("ATTR{idProduct}=="));
        QCOMPARE(vendor, vid);
        QCOMPARE(product, pid);
        QCOMPARE(keys.value("ACTION!="), QStringLiteral("remove"));
        if (keys.value("SUBSYSTEM==") == QStringLiteral("tty"))
            ttyAccess = keys.values("TAG+=").contains(QStringLiteral("uaccess"));
        if (keys.value("ENV{ID_MM_DEVICE_IGNORE}=") == QStringLiteral("1"))
            modemManagerIgnores = true;
    }
    QVERIFY(ttyAccess);
    QVERIFY(modemManagerIgnores);
}

void TestInstall::demoFirmwareIsAcceptedByTheProgrammer()
{
    TFirmwareImage image;
    QString error;
    // The installed demo image must parse, with the parser's error as the failure message, and
    // hold at least one block.
    QVERIFY2(ParseFirmwareImage(ReadAll(Installed(QStringLiteral("usr/share/vrs5-configurator/demo/vrs5-demo.vff"))),
                                &image, &error),
             qPrintable(error));
    QVERIFY(!image.blocks.empty());
}

void TestInstall::manPagesRender_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("shows");   // besides NAME, FILES, EXAMPLES and the version
    QTest::addRow("vrs5ctl") << "vrs5ctl"
                             << QStringList{"vrs5ctl - command-line tool", "vrs5ctl COMMAND --help", "--port P",
                                            "Exit status:", "git config diff.vr5.textconv"};
    QTest::addRow("vrs5-devsim") << "vrs5-devsim"
                                 << QStringList{"vrs5-devsim - simulated", "--register", "EXIT STATUS"};
    QTest::addRow("vrs5-configurator") << "vrs5-configurator"
                                       << QStringList{"vrs5-configurator - configurator", "--demo", "EXIT STATUS"};
}

// Rendered the way lintian checks them, with every warning of groff on: any
// warning fails.  The page is the program's own help with the sections of
// its include file.
void TestInstall::manPagesRender()
{
    QFETCH(QString, program);
    QFETCH(QStringList, shows);
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    // A missing man program skips each row instead of failing it.
    if (man.isEmpty())
        QSKIP("man is not installed (scripts/deps.sh installs man-db)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed locale and width keep headings and wrapped text the same on every machine, so the
    // fixed strings below can be found.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("MANROFFSEQ"), QString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(man, {"--warnings=w", "-E", "UTF-8", "-l", "-Tutf8", Installed(ManPagePath(program))});
    // False on a timeout or if man never started.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // Without merged channels, groff's warnings arrive on standard error apart from the page.
    const QString warnings = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    // Bold and underline come as overstrikes.
    const QString page = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(".\\x08"));
    const QStringList always{"NAME", "FILES", "EXAMPLES", "SEE ALSO", QString::fromLatin1(vrs::kProgramVersion)};
    // Every row must show its own phrases and the shared headings, plus the version from
    // vrs_version.h.
    for (const QString &text : shows + always)
        QVERIFY2(page.contains(text), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
