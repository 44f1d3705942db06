/*
 * Tests TBackupStore, which keeps a configuration image read from a device in a folder named after
 * the device's serial number. Each save is named by the time passed to Save. The image's text goes
 * into a .vr5 file when it is a JSON object, and the whole image goes into a .bin file when it is
 * damaged or unreadable. init gives every run a fresh temporary folder, so each data row starts
 * with an empty store. The other tests cover how a serial number becomes a folder name, saves that
 * land in the same second, a folder that cannot be made, and the default folder.
 */
#include "config/codec.h"
#include "config/config_file.h"
#include "devices/device_types.h"
#include "programmer/backup_store.h"
#include "programmer/config_image.h"

#include <QtTest>

using namespace vrs;

namespace {

// A sound stored set with two members, one of them holding a non-ASCII name. The save test expects
// RecognizeDeviceType to see it as dtPLM.
const QByteArray kSet = R"({"asudd":{"a":1},"whmeter":{"id":7,"name":"Щит"}})";
// Passed to every Save as the moment of the read, so file names are fixed: it yields the base name
// 20261212-210509 used below.
const QDateTime kWhen(QDate(2026, 12, 12), QTime(21, 5, 9));

// Flips bits of the image's last byte. The last four bytes are the CRC (see the layout test in
// tst_config_image), so the CRC no longer matches while the length field and the text stay intact.
QByteArray damaged(QByteArray image)
{
    image[image.size() - 1] = char(image[image.size() - 1] ^ 0x5A);
    return image;
}

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison
// instead of the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBackupStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void save_data();
    void save();
    void folderOfASerialNumber_data();
    void folderOfASerialNumber();
    void backupsNeverReplaceEachOther();
    void unwritableFolderKeepsNothing();
    void defaultFolderIsThePerUserDataFolder();

private:
    // Replaced in init before each run; the unique_ptr drops the previous temporary folder and its
    // contents.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestBackupStore::init()
{
    // QtTest calls init before each run of a test function, so no backup from an earlier row can
    // be listed or counted in a later one.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

// What is kept of each kind of image the first step of a write can read.
void TestBackupStore::save_data()
{
    // Each row names the image and whether a .vr5, a .bin, both or neither must result.
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("config");    // a .vr5 holding the text
    QTest::addColumn<bool>("bin");       // the whole image as .bin

    // A sound image whose text is a JSON object: only the .vr5 is kept.
    QTest::addRow("sound set") << BuildConfigImage(kSet) << true << false;
    // The CRC is bad but the text still parses as an object, so both are kept: the set as .vr5 and
    // the raw image as .bin.
    QTest::addRow("CRC mismatch, text still a set") << damaged(BuildConfigImage(kSet)) << true << true;
    // Bad CRC and text that is not JSON: only the raw image is kept.
    QTest::addRow("CRC mismatch, text not JSON") << damaged(BuildConfigImage("{\"asudd\":")) << false << true;
    // A sound CRC is not enough for a .vr5: JSON that is an array, not an object, goes to .bin
    // only.
    QTest::addRow("sound, text not an object") << BuildConfigImage("[1,2]") << false << true;
    QTest::addRow("sound, text not JSON") << BuildConfigImage("\xFF\xFF garbage") << false << true;
    // Cutting the image to 20 bytes leaves a length field larger than what follows, so no text is
    // read and only .bin is kept.
    QTest::addRow("length field does not match") << BuildConfigImage(kSet).left(20) << false << true;
    // An empty text keeps no file at all, yet Save still reports success (checked below).
    QTest::addRow("empty set keeps nothing") << BuildConfigImage(QByteArray()) << false << false;
}

void TestBackupStore::save()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, config);
    QFETCH(bool, bin);
    const TBackupStore store(FDir->path());
    TBackupStore::TSaved saved;
    QString error;
    // Save returns true in every row, including the row that keeps nothing.
    QVERIFY2(store.Save(QStringLiteral("SN-42"), image, &saved, &error, kWhen), qPrintable(error));
    // The per-serial folder plus the time stamp; the .vr5 and .bin of one read share this base
    // name.
    const QString base = FDir->path() + QStringLiteral("/SN-42/20261212-210509");

    // Paths not kept stay as empty strings in TSaved.
    QCOMPARE(saved.config, config ? base + ".vr5" : QString());
    QCOMPARE(saved.damaged, bin ? base + ".bin" : QString());
    QCOMPARE(QFile::exists(base + ".vr5"), config);
    QCOMPARE(QFile::exists(base + ".bin"), bin);
    if (config) {
        // A configuration file that opens, holding the device's text byte for byte.
        QCOMPARE(DecodeConfig(fileBytes(saved.config), kConfigKey), ConfigImageText(image));
        TJsonValue root;
        QVERIFY(ReadConfigFile(saved.config, &root, nullptr));
        QCOMPARE(RecognizeDeviceType(root), dtPLM);
    }
    if (bin)
        QCOMPARE(fileBytes(saved.damaged), image);
    // IsEmpty is true exactly when neither file was kept.
    QCOMPARE(saved.IsEmpty(), !config && !bin);
    // Nothing else lies in the folder: no temporary file left over.
    const QStringList files = QDir(FDir->path() + "/SN-42").entryList(QDir::Files);
    // The folder holds exactly the kept files, so any leftover temporary file would make this
    // count too large.
    QCOMPARE(files.size(), int(config) + int(bin));
}

void TestBackupStore::folderOfASerialNumber_data()
{
    // Trace "../../etc": the leading dot and both slashes become '_', and the inner dots stay,
    // giving "_._.._etc". Empty or blank serials map to "unknown", and a non-ASCII letter becomes
    // '_'.
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("folder");
    QTest::addRow("plain") << "0042A" << "0042A";
    QTest::addRow("none") << "" << "unknown";
    QTest::addRow("blanks only") << "  " << "unknown";
    QTest::addRow("path outside") << "../../etc" << "_._.._etc";
    QTest::addRow("separators") << "a/b\\c" << "a_b_c";
    QTest::addRow("hidden name") << ".x" << "_x";
    QTest::addRow("non-ASCII") << "Щ1" << "_1";
}

void TestBackupStore::folderOfASerialNumber()
{
    QFETCH(QString, serial);
    QFETCH(QString, folder);
    const TBackupStore store(FDir->path());
    // DeviceFolder is the store's folder plus the cleaned name, with no further nesting.
    QCOMPARE(store.DeviceFolder(serial), FDir->path() + '/' + folder);
    TBackupStore::TSaved saved;
    QString error;
    QVERIFY2(store.Save(serial, BuildConfigImage(kSet), &saved, &error, kWhen), qPrintable(error));
    // Save writes into the same folder DeviceFolder reports, and List with the raw serial finds
    // the one backup.
    QCOMPARE(QFileInfo(saved.config).absolutePath(), FDir->path() + '/' + folder);
    QCOMPARE(store.List(serial).size(), 1);
}

// Two writes within one second, a damaged image among them: every backup is
// kept and listed newest first, a .vr5 before the .bin of the same read.
void TestBackupStore::backupsNeverReplaceEachOther()
{
    const TBackupStore store(FDir->path());
    TBackupStore::TSaved first, second, third;
    QString error;
    // One minute earlier, this save gets the name 20261212-210409.
    QVERIFY(store.Save("7", BuildConfigImage(R"({"a":1})"), &first, &error, kWhen.addSecs(-60)));
    QVERIFY(store.Save("7", BuildConfigImage(R"({"a":2})"), &second, &error, kWhen));
    // Same second as the save above, so its files get the suffix -2 instead of overwriting the
    // earlier file. Both its .vr5 and its .bin share that suffix.
    QVERIFY(store.Save("7", damaged(BuildConfigImage(R"({"a":3})")), &third, &error, kWhen));
    QCOMPARE(QFileInfo(second.config).fileName(), QStringLiteral("20261212-210509.vr5"));
    QCOMPARE(QFileInfo(third.config).fileName(), QStringLiteral("20261212-210509-2.vr5"));
    QCOMPARE(QFileInfo(third.damaged).fileName(), QStringLiteral("20261212-210509-2.bin"));
    // The first file of that second still holds its own text, so the later save did not replace
    // it.
    QCOMPARE(DecodeConfig(fileBytes(second.config), kConfigKey), QByteArray(R"({"a":2})"));

    const QList<TBackupEntry> list = store.List("7");
    QStringList names;
    for (const TBackupEntry &e : list)
        names << QFileInfo(e.path).fileName() + (e.damaged ? "!" : "");
    const QStringList expected{"20261212-210509-2.vr5", "20261212-210509-2.bin!", "20261212-210509.vr5",
                               "20261212-210409.vr5"};
    QCOMPARE(names, expected);
    // The -2 suffix does not disturb the time List reads back for the entry.
    QCOMPARE(list.first().when, kWhen);
    // A serial with no folder yields an empty list rather than an error.
    QVERIFY(store.List("other").isEmpty());
}

// A folder that cannot be made (a file stands in its place) fails with a
// message naming it; nothing is kept.
void TestBackupStore::unwritableFolderKeepsNothing()
{
    // A plain file sits where the store's folder would be, so the folder cannot be created.
    const QString blocker = FDir->filePath("backups");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const TBackupStore store(blocker);
    TBackupStore::TSaved saved;
    QString error;
    QVERIFY(!store.Save("1", BuildConfigImage(kSet), &saved, &error, kWhen));
    // The message carries the folder path in native separators.
    QVERIFY2(error.contains(QDir::toNativeSeparators(blocker)), qPrintable(error));
    QVERIFY(saved.IsEmpty());
    // Only the blocking file remains: no per-serial folder and no partial file were created.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"backups"});
}

void TestBackupStore::defaultFolderIsThePerUserDataFolder()
{
    // The default constructor builds its folder from these application names.
    QCoreApplication::setOrganizationName("Veltrona Ltd");
    QCoreApplication::setApplicationName("vrs5-configurator");
    // The expected path is built from XDG_DATA_HOME plus the organization and application names,
    // ending in "backups".
    QCOMPARE(TBackupStore().Folder(),
             qEnvironmentVariable("XDG_DATA_HOME") + "/Veltrona Ltd/vrs5-configurator/backups");
}

// A QCoreApplication without GUI is enough; the default-folder test needs the application object's
// names.
QTEST_GUILESS_MAIN(TestBackupStore)
#include "tst_backup_store.moc"
