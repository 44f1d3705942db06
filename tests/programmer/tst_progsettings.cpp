// "bprog.ini": what a run reads, what it leaves behind, and where the file is.

#include "programmer/prog_settings.h"
#include "programmer/prog_settings_ini.h"
#include "programmer/prog_settings_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace vrs;

namespace {

const QByteArray kDefaults = "[MainForm]\n"
                             "Left=-1\nTop=-1\nWidth=-1\nHeight=-1\nMaximized=0\n"
                             "ConnectType=0\nLog=1\nAutoUpdateDevList=1\nLastDir=\n"
                             "\n"
                             "[USB]\nTimeout=5000\nVID=4098\nPID=26214\n";

// Returns "<missing>" rather than empty bytes when the file cannot be opened, so a file that was
// never written fails a comparison even against an empty expected text.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening WriteOnly truncates any existing file. editsByOthersDuringRunSurvive relies on this to
// replace the file wholesale while a settings object holds it. A failed open makes QVERIFY return
// from this helper only, though the test is still marked failed.
void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One run of the program over the file: load, change nothing, save at end.
QByteArray RunOver(const QByteArray &before)
{
    // A null `before` means no file at all, while a non-null empty array writes an empty file; the
    // first two roundTrip rows tell these two cases apart. The inner braces end the settings
    // object's life before the read, so its end-of-life save is already on disk.
    QTemporaryDir dir;
    const QString name = dir.filePath("bprog.ini");
    if (!before.isNull())
        WriteAll(name, before);
    { TProgSettings settings(name); }
    return ReadAll(name);
}

// Maps a key name to the text of its typed accessor. An unknown name yields a marker that matches
// no expected value, so a misspelt data row fails instead of passing quietly.
QString Field(const TProgSettings &s, const QString &key)
{
    const TMainFormSettings &m = s.MainForm();
    const TUSBSettings &u = s.USB();
    if (key == "Maximized") return QString::number(m.Maximized());
    if (key == "Top") return QString::number(m.Top());
    if (key == "Height") return QString::number(m.Height());
    if (key == "Left") return QString::number(m.Left());
    if (key == "Width") return QString::number(m.Width());
    if (key == "ConnectType") return QString::number(m.ConnectType());
    if (key == "Log") return QString::number(m.Log());
    if (key == "AutoUpdateDevList") return QString::number(m.AutoUpdateDevList());
    if (key == "LastDir") return m.LastDir();
    if (key == "LogReadyFrames") return QString::number(m.LogReadyFrames());
    if (key == "Timeout") return QString::number(u.Timeout());
    if (key == "VID") return QString::number(u.VID());
    if (key == "PID") return QString::number(u.PID());
    return "<no such key>";
}

} // namespace

class TestProgSettings : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void lineBreaksKept_data();
    void lineBreaksKept();
    void values_data();
    void values();
    void changesReachTheFile();
    void readyFramesSwitchReachesTheFile();
    void changeMark();
    void editsByOthersDuringRunSurvive();
    void location_data();
    void location();
    void defaultLookupUsesUserConfigFolder();
};

// Each row gives the exact file bytes before and after one load-and-save run. Missing keys are
// added after the last existing key of their section. A missing section is appended after a blank
// line at the end of the file.
void TestProgSettings::roundTrip_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::addRow("no file: all twelve keys at their defaults") << QByteArray() << kDefaults;
    QTest::addRow("empty file") << QByteArray("") << kDefaults;
    QTest::addRow("others' sections, keys and comments kept in place")
        << QByteArray("; written by hand\n"
                      "[Tools]\nEditor=vi\n\n"
                      "[MainForm]\nLog=0\nTheme=dark\nTop=40\n\n"
                      "; the end\n[Zeta]\nA=1\n")
        << QByteArray("; written by hand\n"
                      "[Tools]\nEditor=vi\n\n"
                      "[MainForm]\nLog=0\nTheme=dark\nTop=40\n"
                      "Left=-1\nWidth=-1\nHeight=-1\nMaximized=0\nConnectType=0\n"
                      "AutoUpdateDevList=1\nLastDir=\n\n"
                      "; the end\n[Zeta]\nA=1\n\n"
                      "[USB]\nTimeout=5000\nVID=4098\nPID=26214\n");
    // The section and key names match whatever their case, so `[usb]` counts as the USB section
    // and no second one is added. Its keys keep their lower-case spelling. The added MainForm
    // section takes the file's CR LF breaks.
    QTest::addRow("names in another case keep their spelling")
        << QByteArray("[usb]\r\npid=1\r\nvid=2\r\ntimeout=3\r\n")
        << QByteArray("[usb]\r\npid=1\r\nvid=2\r\ntimeout=3\r\n\r\n"
                      "[MainForm]\r\nLeft=-1\r\nTop=-1\r\nWidth=-1\r\nHeight=-1\r\n"
                      "Maximized=0\r\nConnectType=0\r\nLog=1\r\nAutoUpdateDevList=1\r\n"
                      "LastDir=\r\n");
    // A bad VID or PID is replaced in its own line, while the unknown Note line keeps its spacing.
    // The missing Timeout key goes at the end of USB. The expected tail is kDefaults cut after the
    // first "\n" of its "\n\n", which is the MainForm block alone, because USB already exists.
    QTest::addRow("bad values rewritten with defaults, neighbours untouched")
        << QByteArray("[USB]\nVID=0x10000\nNote = keep  me \nPID=abc\n")
        << QByteArray("[USB]\nVID=4098\nNote = keep  me \nPID=26214\nTimeout=5000\n\n")
               + kDefaults.left(kDefaults.indexOf("\n\n") + 1);
    // These lines are kept byte for byte even though they are not valid UTF-8.
    QTest::addRow("bytes that are no UTF-8 in others' lines kept")
        << QByteArray("[Paths]\nOld=C:\\\xCF\xF0\xEE\xE3\n")
        << QByteArray("[Paths]\nOld=C:\\\xCF\xF0\xEE\xE3\n\n") + kDefaults;
}

void TestProgSettings::roundTrip()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(RunOver(before), after);
}

// Every line break as read survives a load and save, also around a line
// that a run changes or adds.
void TestProgSettings::lineBreaksKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");   // once [A] b is set to 2 and c to 3

    QTest::addRow("LF") << QByteArray("[A]\nb=1\n") << QByteArray("[A]\nb=2\nc=3\n");
    QTest::addRow("CR LF") << QByteArray("[A]\r\nb=1\r\n") << QByteArray("[A]\r\nb=2\r\nc=3\r\n");
    QTest::addRow("CR CR LF") << QByteArray("[A]\r\r\nb=1\r\r\n; x\r\r\n")
                              << QByteArray("[A]\r\r\nb=2\r\r\nc=3\r\n; x\r\r\n");
    QTest::addRow("mixed, CR CR LF after LF") << QByteArray("[A]\nb=1\r\r\n[Z]\r\n")
                                              << QByteArray("[A]\nb=2\r\r\nc=3\n[Z]\r\n");
    QTest::addRow("no break after the last line") << QByteArray("[A]\r\nb=1")
                                                  << QByteArray("[A]\r\nb=2\r\nc=3\r\n");
    QTest::addRow("new key after a last line ending in CR") << QByteArray("[A]\nb=1\r")
                                                            << QByteArray("[A]\nb=2\r\nc=3\n");
    QTest::addRow("lone CR at the end") << QByteArray("[A]\nb=1\n;\r") << QByteArray("[A]\nb=2\nc=3\n;\r");
}

// The first comparison checks that a load followed by ToText alone gives back the input unchanged,
// before any value is set.
void TestProgSettings::lineBreaksKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TIniDocument ini;
    ini.LoadFromText(before);
    QCOMPARE(ini.ToText(), before);
    ini.SetValue("A", "b", "2");
    ini.SetValue("A", "c", "3");
    QCOMPARE(ini.ToText(), after);
}

// Out-of-range or non-numeric text falls back to the field's default. Timeout=65536 gives 5000,
// ConnectType=-1 gives 0, and Top=4294967296 gives -1. Hex with either prefix is read, for example
// $18A gives 1*256+8*16+10=394.
void TestProgSettings::values_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::addRow("integer") << QByteArray("[MainForm]\nTop=120") << "Top" << "120";
    QTest::addRow("negative") << QByteArray("[MainForm]\nLeft=-300") << "Left" << "-300";
    QTest::addRow("hexadecimal") << QByteArray("[USB]\nVID=0x28E9") << "VID" << "10473";
    QTest::addRow("Pascal hexadecimal") << QByteArray("[USB]\nPID=$18A") << "PID" << "394";
    QTest::addRow("no number") << QByteArray("[MainForm]\nWidth=wide") << "Width" << "-1";
    QTest::addRow("empty number") << QByteArray("[MainForm]\nHeight=") << "Height" << "-1";
    QTest::addRow("above 16 bits") << QByteArray("[USB]\nTimeout=65536") << "Timeout" << "5000";
    QTest::addRow("negative byte") << QByteArray("[MainForm]\nConnectType=-1") << "ConnectType"
                                   << "0";
    QTest::addRow("above 32 bits") << QByteArray("[MainForm]\nTop=4294967296") << "Top" << "-1";
    QTest::addRow("boolean 0") << QByteArray("[MainForm]\nLog=0") << "Log" << "0";
    // A boolean key is true for any non-zero number, so 2 reads as 1. Text such as "yes" leaves
    // the default in place.
    QTest::addRow("boolean other number") << QByteArray("[MainForm]\nMaximized=2") << "Maximized"
                                          << "1";
    QTest::addRow("boolean no number keeps default")
        << QByteArray("[MainForm]\nMaximized=yes\nAutoUpdateDevList=off") << "Maximized" << "0";
    QTest::addRow("ready frames off by default") << QByteArray("[MainForm]\nLog=1") << "LogReadyFrames" << "0";
    QTest::addRow("ready frames on") << QByteArray("[MainForm]\nLogReadyFrames=1") << "LogReadyFrames" << "1";
    // A key counts only in its own section, so Log under USB leaves MainForm's Log at 1. When a
    // section appears twice, the first copy wins.
    QTest::addRow("key in another section") << QByteArray("[USB]\nLog=0") << "Log" << "1";
    QTest::addRow("first of two sections")
        << QByteArray("[MainForm]\nTop=1\n[MainForm]\nTop=2") << "Top" << "1";
    // The blanks around the value are trimmed, while Cyrillic characters in it come through
    // intact.
    QTest::addRow("folder with blanks and Cyrillic")
        << QByteArray("[MainForm]\nLastDir= /home/инженер/прошивки/ ") << "LastDir"
        << "/home/инженер/прошивки/";
}

void TestProgSettings::values()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QTemporaryDir dir;
    const QString name = dir.filePath("bprog.ini");
    WriteAll(name, ini);
    TProgSettings settings(name);
    QCOMPARE(Field(settings, key), value);
}

// Changes made through the first object are saved when it goes out of scope. A fresh object over
// the same file then reads them back.
void TestProgSettings::changesReachTheFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("bprog.ini");
    {
        TProgSettings settings(name);
        settings.MainForm().SetLog(false);
        settings.MainForm().SetLastDir(QStringLiteral("/srv/прошивки/"));
    }
    TProgSettings again(name);
    QCOMPARE(again.MainForm().Log(), false);
    QCOMPARE(again.MainForm().LastDir(), QStringLiteral("/srv/прошивки/"));
}

// The ready-frame switch reaches the file once switched on, and stays
// there when switched off again; untouched, the file keeps its twelve keys.
void TestProgSettings::readyFramesSwitchReachesTheFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("bprog.ini");
    {
        TProgSettings settings(name);
        settings.MainForm().SetLogReadyFrames(true);
    }
    // Matching the whole "LastDir=\nLogReadyFrames=1\n" also pins where the key goes: it is added
    // straight after LastDir, the last of the other MainForm keys.
    QVERIFY(ReadAll(name).contains("LastDir=\nLogReadyFrames=1\n"));
    {
        TProgSettings settings(name);
        QVERIFY(settings.MainForm().LogReadyFrames());
        settings.MainForm().SetLogReadyFrames(false);
    }
    // Once the key has reached the file, switching it off writes 0 rather than removing the line.
    QVERIFY(ReadAll(name).contains("LogReadyFrames=0\n"));
    QCOMPARE(TProgSettings(name).MainForm().LogReadyFrames(), false);
}

// Setting a value equal to the current one neither marks the section changed nor fires the
// callback. Save clears the mark both on the section and on the whole settings object.
void TestProgSettings::changeMark()
{
    QTemporaryDir dir;
    TProgSettings settings(dir.filePath("bprog.ini"));
    int events = 0;
    settings.MainForm().SetOnChange([&](TSettingsBase *) { ++events; });
    QVERIFY(!settings.IsChanged());

    settings.MainForm().SetLog(true);   // already on
    QVERIFY(!settings.MainForm().IsChanged());
    QCOMPARE(events, 0);

    settings.MainForm().SetLastDir("/tmp/");
    QVERIFY(settings.MainForm().IsChanged());
    QCOMPARE(events, 1);
    QVERIFY(settings.Save());
    QVERIFY(!settings.MainForm().IsChanged());
    QVERIFY(!settings.IsChanged());
}

// The file is replaced while the settings object is alive. The saved result starts with the other
// writer's text and then appends MainForm, so the save builds on the file as it is at save time,
// not at load time.
void TestProgSettings::editsByOthersDuringRunSurvive()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("bprog.ini");
    {
        TProgSettings settings(name);
        WriteAll(name, "[Other]\nAddedMeanwhile=1\n");
        settings.MainForm().SetLastDir("/fw/");
    }
    const QByteArray after = ReadAll(name);
    QVERIFY2(after.startsWith("[Other]\nAddedMeanwhile=1\n\n[MainForm]\n"), after.constData());
    QVERIFY(after.contains("LastDir=/fw/\n"));
}

// The rows set the order of preference. An existing user folder wins. Otherwise the program's
// folder is used when it exists and is writable. Otherwise the user folder is created and used.
void TestProgSettings::location_data()
{
    QTest::addColumn<bool>("userFolderExists");
    QTest::addColumn<QString>("programFolder");   // below the temporary folder
    QTest::addColumn<bool>("readOnlyProgramFolder");
    QTest::addColumn<QString>("expected");        // below the temporary folder

    QTest::addRow("user folder exists") << true << "bin" << false
                                        << "config/Veltrona LTD/VRS/bprog.ini";
    QTest::addRow("no user folder: next to the program") << false << "bin" << false
                                                         << "bin/bprog.ini";
    QTest::addRow("program folder gone: user folder made")
        << false << "gone" << false << "config/Veltrona LTD/VRS/bprog.ini";
    QTest::addRow("read-only program folder: user folder made")
        << false << "bin" << true << "config/Veltrona LTD/VRS/bprog.ini";
}

void TestProgSettings::location()
{
    QFETCH(bool, userFolderExists);
    QFETCH(QString, programFolder);
    QFETCH(bool, readOnlyProgramFolder);
    QFETCH(QString, expected);

    // The superuser ignores folder permissions, so the read-only row could not fail the way it is
    // meant to and is skipped.
    if (readOnlyProgramFolder && ::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser");

    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    QDir().mkpath(root + "config");
    QDir().mkpath(root + "bin");
    if (userFolderExists)
        QDir().mkpath(root + "config/Veltrona LTD/VRS");
    if (readOnlyProgramFolder)
        QFile::setPermissions(root + "bin", QFile::ReadOwner | QFile::ExeOwner);

    // Both folders are passed with a trailing slash, and the expected result is a path under the
    // temporary root.
    const QString name = LocateProgSettingsFile(root + "config/", root + programFolder + "/");
    QCOMPARE(name, root + expected);
    {
        TProgSettings settings(name);
        settings.MainForm().SetLastDir("/fw/");
    }
    QVERIFY(ReadAll(root + expected).contains("LastDir=/fw/\n"));
    // Gives the program folder back its write permission so the temporary folder can delete it on
    // cleanup.
    QFile::setPermissions(root + "bin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// This test uses the real user configuration location and removes its vendor folder when done.
// Instance() points to the live default object only while that object exists.
void TestProgSettings::defaultLookupUsesUserConfigFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(QDir().mkpath(config + "/Veltrona LTD/VRS"));
    QCOMPARE(GetAppDataFolder(), config + "/");
    const QString expected = config + "/Veltrona LTD/VRS/bprog.ini";
    {
        TProgSettings settings;
        QCOMPARE(settings.FileName(), expected);
        QCOMPARE(TProgSettings::Instance(), &settings);
    }
    QCOMPARE(TProgSettings::Instance(), nullptr);
    // A run from no file with nothing changed leaves exactly the default twelve keys on disk.
    QCOMPARE(ReadAll(expected), kDefaults);
    QDir(config + "/Veltrona LTD").removeRecursively();
}

// The tests build a QCoreApplication only, since the settings code needs no widgets.
QTEST_GUILESS_MAIN(TestProgSettings)
#include "tst_progsettings.moc"
