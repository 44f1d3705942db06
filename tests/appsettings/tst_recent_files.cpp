/*
 * Tests the recent-files list and how it is kept in the settings file. Each test builds paths
 * under one temporary directory and feeds them to TRecentFiles through Add or SetFiles. It then
 * compares Files() with the same names passed through QDir::cleanPath. The settings tests write an
 * XML file in that directory and read it back through a second TSettings.
 */
#include "appsettings/recent_files.h"
#include "appsettings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrs;

class TstRecentFiles : public QObject {
    Q_OBJECT

private:
    // One temporary directory for every test function; initTestCase stops the run if it could not
    // be made.
    QTemporaryDir FDir;

    // Expected paths go through cleanPath, so a row's "a.vr5" stands for the same entry the list
    // must make of "x/../a.vr5".
    QString Path(const QString &name) const { return QDir::cleanPath(FDir.filePath(name)); }

    QStringList Paths(const QStringList &names) const
    {
        QStringList result;
        for (const QString &name : names)
            result << Path(name);
        return result;
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void adding_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("newest first") << QStringList{"a.vr5", "b.vr5", "c.vr5"}
                                      << QStringList{"c.vr5", "b.vr5", "a.vr5"};
        QTest::addRow("reopened file moves to the front")
            << QStringList{"a.vr5", "b.vr5", "c.vr5", "a.vr5"}
            << QStringList{"a.vr5", "c.vr5", "b.vr5"};
        QTest::addRow("same file spelt another way is one entry")
            << QStringList{"a.vr5", "x/../a.vr5"} << QStringList{"a.vr5"};
        QTest::addRow("only the last eight are kept")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
            << QStringList{"10", "9", "8", "7", "6", "5", "4", "3"};
    }

    void adding()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        TRecentFiles list;
        for (const QString &name : added)
            list.Add(FDir.path() + QLatin1Char('/') + name);
        QCOMPARE(list.Files(), Paths(expected));
    }

    void removing()
    {
        TRecentFiles list;
        list.SetFiles(Paths({"a.vr5", "b.vr5"}));
        QVERIFY(list.Remove(Path("a.vr5")));
        // The second Remove of the same path must report false, as the entry is already gone.
        QVERIFY(!list.Remove(Path("a.vr5")));
        QCOMPARE(list.Files(), Paths({"b.vr5"}));
    }

    void readListIsCleaned()
    {
        TRecentFiles list;
        QStringList read = Paths({"a", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
        // With an empty entry at index 1 and "a" twice, the list of eleven keeps a to h: the blank
        // and the duplicate drop, and "i" falls past the eighth place.
        read.insert(1, QString());
        list.SetFiles(read);
        QCOMPARE(list.Files(), Paths({"a", "b", "c", "d", "e", "f", "g", "h"}));
    }

    // Names with characters that XML escapes and Cyrillic survive the file.
    void settingsFileRoundTrip()
    {
        const QString name = Path("settings.xml");
        const QStringList files = Paths({"Объект <1> & \"2\".vr5", "plain.vr5"});
        {
            // The scope destroys s after Save, so `again` can only see what reached the file.
            TSettings s(name);
            s.SetComConnectTryCount(9);
            s.RecentFiles().SetFiles(files);
            s.Save();
        }
        TSettings again(name);
        QCOMPARE(again.RecentFiles().Files(), files);
        QCOMPARE(again.ComConnectTryCount(), quint8(9));
    }

    void settingsFileWithoutList()
    {
        const QString name = Path("old.xml");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The root carries no recent-file list; reading it must give an empty list and still take
        // the other attributes.
        f.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                "<Root ComIntervalDelay=\"300\" ComConnectTryCount=\"2\"/>\r\n");
        f.close();
        TSettings s(name);
        QVERIFY(s.RecentFiles().IsEmpty());
        QCOMPARE(s.ComIntervalDelay(), quint16(300));
    }
};

QTEST_GUILESS_MAIN(TstRecentFiles)
#include "tst_recent_files.moc"
