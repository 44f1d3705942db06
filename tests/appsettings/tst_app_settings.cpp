/*
 * Tests TSettings, the program's XML settings with a COM interval delay, a connect try count, a
 * registration server list and an optional journal server, and the helpers that create the
 * program's settings folder. All tests share the temporary folder FDir, and WriteFile and ReadFile
 * put bytes there and read them back. The tests pin the defaults 1000 and 5, the exact bytes of a
 * saved default file, round trips, clamping, and when the Modified mark is set. A broken file or a
 * failed save must raise ESettingsError and leave the held values as they were.
 */
#include "appsettings/app_folders.h"
#include "appsettings/settings.h"
#include "appsettings/settings_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace vrs;

class TstAppSettings : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole class. Tests that reuse a name such as old.xml write it again
    // first.
    QTemporaryDir FDir;

    QString Path(const QString &name) const { return FDir.filePath(name); }

    void WriteFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(Path(name));
        // QVERIFY inside this void helper ends only the helper, not the calling test.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void missingFileGivesDefaults()
    {
        // A missing file is not an error, and loading does not create it.
        TSettings s(Path("absent.xml"));
        QCOMPARE(s.ComIntervalDelay(), quint16(1000));
        QCOMPARE(s.ComConnectTryCount(), quint8(5));
        QVERIFY(!s.Modified());
        QVERIFY(!QFile::exists(Path("absent.xml")));
    }

    void defaultFileIsExact()
    {
        const QString name = Path("defaults.xml");
        TSettings s(name);
        s.Save();
        // The banner's first and last lines hold 35 stars.
        const QByteArray stars(35, '*');
        // The comparison is byte for byte: CRLF line ends, two-space indents and the attribute
        // order all have to match the writer.
        const QByteArray expected =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<!--\r\n" + stars + "\r\n*\r\n*  DON'T MODIFY THIS FILE\r\n*\r\n" + stars + "\r\n-->\r\n"
            "<Root ComIntervalDelay=\"1000\" ComConnectTryCount=\"5\">\r\n"
            "  <RegServers>\r\n"
            "    <Server IP=\"192.0.2.1\" Port=\"80\" Url=\"reg1.example.com/cgi-bin/svc.cgi\"/>\r\n"
            "    <Server IP=\"192.0.2.2\" Port=\"80\" Url=\"reg2.example.com/cgi-bin/svc.cgi\"/>\r\n"
            "  </RegServers>\r\n"
            "</Root>\r\n";
        QCOMPARE(ReadFile(name), expected);
    }

    void regServersRoundTrip_data()
    {
        QTest::addColumn<TRegServerList>("servers");
        QTest::addRow("none") << TRegServerList();
        QTest::addRow("one") << TRegServerList{TRegServer(0x0A000001, 8080, "r.example/cgi-bin/svc.cgi")};
        QTest::addRow("markup in the URL")
            << TRegServerList{TRegServer(0xFFFFFFFF, 0, "a&b<c>\"d\"'e"), TRegServer(0, 65535, "")};
        QTest::addRow("Cyrillic") << TRegServerList{TRegServer(0x7F000001, 1, "сервер.рф/reg")};
    }

    void regServersRoundTrip()
    {
        QFETCH(TRegServerList, servers);
        const QString name = Path("servers.xml");
        {
            // With false the constructor does not read the file, while the one-argument form does.
            // The broken-file test shows this: only the one-argument form throws there.
            TSettings s(name, false);
            s.SetRegServers(servers);
            // Modified follows whether the list differs from the built-in one.
            QCOMPARE(s.Modified(), servers != BuiltInRegServers());
            s.Save();
        }
        TSettings again(name);
        QCOMPARE(again.RegServers(), servers);
        // Saving the servers leaves the delay at its default.
        QCOMPARE(again.ComIntervalDelay(), quint16(1000));
    }

    void longUrlIsCut()
    {
        TSettings s(Path("long.xml"), false);
        TRegServer entry;
        // A 300-character URL is kept as its first 255 characters.
        entry.Url = QString(300, QLatin1Char('u'));
        s.SetRegServers({entry});
        QCOMPARE(s.RegServers().at(0).Url, QString(255, QLatin1Char('u')));
    }

    void fileWithoutServerListKeepsTheBuiltInOnes()
    {
        WriteFile("old.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<Root ComIntervalDelay=\"300\" ComConnectTryCount=\"9\"/>\r\n");
        TSettings s(Path("old.xml"));
        QCOMPARE(s.ComIntervalDelay(), quint16(300));
        QCOMPARE(s.RegServers(), BuiltInRegServers());
        QVERIFY(!s.Modified());
    }

    void badServerAddressRaisesAndKeepsValues_data()
    {
        QTest::addColumn<QByteArray>("server");
        QTest::addRow("three parts") << QByteArray("<Server IP=\"10.0.1\" Port=\"80\" Url=\"x\"/>");
        QTest::addRow("octet past 255") << QByteArray("<Server IP=\"10.0.0.256\" Port=\"80\" Url=\"x\"/>");
        QTest::addRow("no address") << QByteArray("<Server Port=\"80\" Url=\"x\"/>");
        QTest::addRow("port not a number") << QByteArray("<Server IP=\"10.0.0.1\" Port=\"http\"/>");
    }

    void badServerAddressRaisesAndKeepsValues()
    {
        QFETCH(QByteArray, server);
        WriteFile("badserver.xml", "<Root ComIntervalDelay=\"300\"><RegServers>" + server
                                       + "</RegServers></Root>");
        // The valid delay of 300 before the bad server is not taken either: the defaults held
        // before Load stay.
        TSettings s(Path("badserver.xml"), false);
        QVERIFY_THROWS_EXCEPTION(ESettingsError, s.Load());
        QCOMPARE(s.ComIntervalDelay(), quint16(1000));
        QCOMPARE(s.RegServers(), BuiltInRegServers());
    }

    void roundTrip()
    {
        const QString name = Path("round.xml");
        {
            TSettings s(name);
            // Both values change, so Save must clear the mark that the setters set.
            s.SetComIntervalDelay(250);
            s.SetComConnectTryCount(7);
            QVERIFY(s.Modified());
            s.Save();
            QVERIFY(!s.Modified());
        }
        TSettings again(name);
        QCOMPARE(again.ComIntervalDelay(), quint16(250));
        QCOMPARE(again.ComConnectTryCount(), quint8(7));
        QVERIFY(!again.Modified());
    }

    // The team journal's server: a file of a program without it loads with
    // none and is written as before; one with it reads back field for
    // field, texts with markup and Cyrillic included.
    void journalServerRoundTrip_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addRow("a server") << "db.example.org" << 6543 << "journal" << "ivanov";
        QTest::addRow("socket folder, default port, no user") << "/run/postgresql" << 5432 << "vrs" << "";
        QTest::addRow("markup and Cyrillic") << "db\"<&>" << 1 << "журнал" << "иванов";
    }

    void journalServerRoundTrip()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        // TJournalServer is built from host, port, database and user, in that order.
        const TJournalServer server{host, port, database, user};
        const QString name = Path("journal.xml");
        {
            TSettings s(name, false);
            s.SetJournalServer(server);
            QVERIFY(s.Modified());
            s.Save();
        }
        TSettings again(name);
        QVERIFY(again.JournalServer() == server);
        QCOMPARE(again.ComIntervalDelay(), TSettings::kDefaultComIntervalDelay);
        const QByteArray text = ReadFile(name);
        // A journal server leaves the Root line exactly as in a file without one.
        QVERIFY(text.contains("<Root ComIntervalDelay=\"1000\" ComConnectTryCount=\"5\">"));
        // The word "password" appears nowhere in the file, in any letter case.
        QVERIFY(!text.toLower().contains("password"));
    }

    void fileWithoutJournalServerLoadsAndStaysAsItWas()
    {
        const QByteArray old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                               "<Root ComIntervalDelay=\"300\" ComConnectTryCount=\"9\"/>\r\n";
        WriteFile("old.xml", old);
        TSettings s(Path("old.xml"));
        QCOMPARE(s.ComIntervalDelay(), quint16(300));
        // An older file loads with no journal server, and saving it adds nothing containing
        // "Journal".
        QVERIFY(!s.JournalServer().IsSet());
        s.Save();
        QVERIFY(!ReadFile(Path("old.xml")).contains("Journal"));
    }

    void modifiedOnlyOnRealChange()
    {
        TSettings s(Path("unused.xml"), false);
        // Setting the defaults already held, 1000 and 5, is no change.
        s.SetComIntervalDelay(1000);
        s.SetComConnectTryCount(5);
        QVERIFY(!s.Modified());
        s.SetComConnectTryCount(6);
        QVERIFY(s.Modified());
        // Setting the old value back does not undo the mark.
        s.SetComConnectTryCount(5);
        QVERIFY(s.Modified());
        // unused.xml was never written, so Load reads a missing file without error and clears the
        // mark.
        s.Load();
        QVERIFY(!s.Modified());
    }

    void loadTakesKnownAttributes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("tries");

        QTest::addRow("both") << QByteArray("<Root ComIntervalDelay=\"300\" ComConnectTryCount=\"9\"/>")
                              << 300 << 9;
        QTest::addRow("only delay keeps default count")
            << QByteArray("<?xml version=\"1.0\"?><Root ComIntervalDelay=\"42\"/>") << 42 << 5;
        QTest::addRow("unknown attributes ignored")
            << QByteArray("<Root Foo=\"x\" ComConnectTryCount=\"3\"/>") << 1000 << 3;
        QTest::addRow("any root name") << QByteArray("<Settings ComIntervalDelay=\"7\"/>") << 7 << 5;
        // Only the root element's own attributes count, so the nested Root's delay of 9 is
        // ignored.
        QTest::addRow("child element attributes ignored")
            << QByteArray("<Root><Root ComIntervalDelay=\"9\"/></Root>") << 1000 << 5;
        // Values out of range in the file are clamped: 70000 becomes 65535 and -3 becomes 0.
        QTest::addRow("out of range in file is clamped")
            << QByteArray("<Root ComIntervalDelay=\"70000\" ComConnectTryCount=\"-3\"/>") << 65535 << 0;
    }

    void loadTakesKnownAttributes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, delay);
        QFETCH(int, tries);
        WriteFile("load.xml", content);
        TSettings s(Path("load.xml"));
        QCOMPARE(int(s.ComIntervalDelay()), delay);
        QCOMPARE(int(s.ComConnectTryCount()), tries);
        // The same bytes without a file.
        TSettings fromBytes(QStringLiteral("нет такого файла.xml"), false);
        fromBytes.LoadFromXml(content);
        QCOMPARE(int(fromBytes.ComIntervalDelay()), delay);
        QCOMPARE(int(fromBytes.ComConnectTryCount()), tries);
    }

    void malformedFileRaisesAndKeepsValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("not xml") << QByteArray("ComIntervalDelay=300");
        QTest::addRow("truncated") << QByteArray("<?xml version=\"1.0\"?>\r\n<Root ComIntervalDelay=\"300\"");
        QTest::addRow("unclosed root") << QByteArray("<Root ComIntervalDelay=\"300\">");
        QTest::addRow("two roots") << QByteArray("<Root ComIntervalDelay=\"300\"/><Root/>");
        QTest::addRow("not a number") << QByteArray("<Root ComIntervalDelay=\"abc\"/>");
        QTest::addRow("comment only") << QByteArray("<?xml version=\"1.0\"?><!-- x -->");
    }

    void malformedFileRaisesAndKeepsValues()
    {
        QFETCH(QByteArray, content);
        WriteFile("broken.xml", content);
        TSettings s(Path("broken.xml"), false);
        // Values set before the failing Load must survive it.
        s.SetComIntervalDelay(123);
        s.SetComConnectTryCount(4);
        try {
            s.Load();
            QFAIL("a broken file was taken as valid");
        } catch (const ESettingsError &e) {
            // The error message has to name the broken file's path.
            QVERIFY2(e.Message().contains(Path("broken.xml")), qPrintable(e.Message()));
        }
        QCOMPARE(s.ComIntervalDelay(), quint16(123));
        QCOMPARE(s.ComConnectTryCount(), quint8(4));
        // The one-argument constructor loads at once, so it throws for the same file. LoadFromXml
        // throws for the same bytes, the empty row included.
        QVERIFY_THROWS_EXCEPTION(ESettingsError, TSettings(Path("broken.xml")));
        QVERIFY_THROWS_EXCEPTION(ESettingsError, s.LoadFromXml(content));
        QCOMPARE(s.ComIntervalDelay(), quint16(123));
    }

    void typedValuesAreClamped_data()
    {
        QTest::addColumn<qint64>("typedDelay");
        QTest::addColumn<qint64>("typedTries");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("tries");
        QTest::addRow("in range") << qint64(150) << qint64(100) << 150 << 100;
        QTest::addRow("upper bounds") << qint64(65535) << qint64(255) << 65535 << 255;
        QTest::addRow("just above") << qint64(65536) << qint64(256) << 65535 << 255;
        // Large values clamp rather than wrap: 70000 modulo 65536 would give 4464.
        QTest::addRow("70000 is not 4464") << qint64(70000) << qint64(300) << 65535 << 255;
        QTest::addRow("negative") << qint64(-1) << qint64(-1) << 0 << 0;
        // 2 to the power 40 is far past both ranges and still clamps to the upper bounds.
        QTest::addRow("huge") << (qint64(1) << 40) << (qint64(1) << 40) << 65535 << 255;
    }

    void typedValuesAreClamped()
    {
        QFETCH(qint64, typedDelay);
        QFETCH(qint64, typedTries);
        QFETCH(int, delay);
        QFETCH(int, tries);
        TSettings s(Path("unused.xml"), false);
        s.SetComIntervalDelay(typedDelay);
        s.SetComConnectTryCount(typedTries);
        QCOMPARE(int(s.ComIntervalDelay()), delay);
        QCOMPARE(int(s.ComConnectTryCount()), tries);
    }

    void saveReplacesFileAndFailureKeepsModified()
    {
        const QString name = Path("replace.xml");
        // The unknown attribute and the trailing comment are not carried over, because Save writes
        // the whole file from the held values. The delay of 1 read from the file is kept.
        WriteFile("replace.xml", "<Root ComIntervalDelay=\"1\" Extra=\"x\"/><!-- old -->");
        TSettings s(name);
        s.SetComConnectTryCount(8);
        s.Save();
        QVERIFY(!ReadFile(name).contains("Extra"));
        QVERIFY(ReadFile(name).contains("ComIntervalDelay=\"1\" ComConnectTryCount=\"8\""));

        // The folder does not exist, so Save throws and the Modified mark stays set.
        TSettings lost(Path("no-such-dir/x.xml"), false);
        lost.SetComIntervalDelay(2);
        QVERIFY_THROWS_EXCEPTION(ESettingsError, lost.Save());
        QVERIFY(lost.Modified());
    }

    void folderIsCreatedBelowUserConfig()
    {
        // The folder is built below the user's generic config location from the company folder and
        // program name, and it ends in a slash. The settings file is the program name plus ".xml"
        // inside it.
        const QString folder = AppSettingsFolder(QStringLiteral("tst-program"));
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(folder, config + QStringLiteral("/Veltrona Ltd/tst-program/"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(AppSettingsFileName(folder, QStringLiteral("tst-program")),
                 folder + QStringLiteral("tst-program.xml"));
        // Asking again for an existing folder is fine.
        QCOMPARE(AppSettingsFolder(QStringLiteral("tst-program")), folder);
    }

    void folderBlockedByFileRaises()
    {
        // A plain file sits where the folder should go, so creating it fails. The message names
        // the full folder path that was wanted.
        WriteFile("blocker", "x");
        try {
            EnsureProgramFolder(Path("blocker"), QStringLiteral("prog"));
            QFAIL("no error for a folder that cannot be created");
        } catch (const ESettingsError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Can not get app data path: ")
                                      + Path("blocker") + QStringLiteral("/Veltrona Ltd/prog/"));
        }
    }

    void folderInReadOnlyParentRaises()
    {
        // Folder permissions do not stop root, so the test is skipped for it.
        if (::geteuid() == 0)
            QSKIP("root ignores folder permissions");
        const QString locked = Path("locked");
        QVERIFY(QDir().mkpath(locked));
        // Read and execute without write, so no subfolder can be made inside.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY_THROWS_EXCEPTION(ESettingsError, EnsureProgramFolder(locked, QStringLiteral("prog")));
        // Write permission is given back so the temporary folder can be removed at the end.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TstAppSettings)
#include "tst_app_settings.moc"
