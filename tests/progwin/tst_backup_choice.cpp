// The choice among a device's backups before a restore.
#include "programmer/config_image.h"
#include "programmer/gui/backup_choice.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrs;

// Shows a device's backup list in TfmBackupChoice and checks which row is preselected, which rows
// can be picked, and the empty case.
class TstBackupChoice : public QObject {
    Q_OBJECT
private slots:
    void newestSoundBackupIsOffered();
    void damagedImagesCannotBeChosen();
    void noBackups();
};

namespace {

// Three reads of device 42: an old sound one, a newer damaged one (kept as
// .vr5 and .bin), and one of another device.
QList<TBackupEntry> Backups(const QTemporaryDir &dir)
{
    // The store lives in the test's temporary folder, so each test sees only the backups it saved
    // here.
    const TBackupStore store(dir.path());
    TBackupStore::TSaved saved;
    QString error;
    QByteArray damaged = BuildConfigImage(R"({"whmeter":{"id":2}})");
    // Flipping the lowest bit of the last byte leaves an image that the store marks as damaged.
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 1);
    // Fixed save times give predictable file names such as 20261201-100000.vr5.
    store.Save("42", BuildConfigImage(R"({"whmeter":{"id":1}})"), &saved, &error,
               QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0)));
    store.Save("42", damaged, &saved, &error, QDateTime(QDate(2026, 12, 2), QTime(11, 0, 0)));
    // Saved under another device, so List("42") leaves it out.
    store.Save("7", BuildConfigImage(R"({"whmeter":{"id":3}})"), &saved, &error);
    return store.List("42");
}

} // namespace

void TstBackupChoice::newestSoundBackupIsOffered()
{
    QTemporaryDir dir;
    const QList<TBackupEntry> backups = Backups(dir);
    TfmBackupChoice choice("42", backups);
    choice.show();
    // Two saves give three rows because the damaged read is kept twice.
    QCOMPARE(choice.Model()->rowCount(), 3);
    QCOMPARE(choice.Model()->item(0, TfmBackupChoice::colWhen)->text(), QStringLiteral("02.12.2026 11:00:00"));
    // The damaged read still gave a set, which is offered first.
    QCOMPARE(choice.ChosenPath(), dir.path() + "/42/20261202-110000.vr5");
    QVERIFY(choice.btnRestore->isEnabled());
    QTest::mouseClick(choice.btnRestore, Qt::LeftButton);
    QCOMPARE(choice.result(), int(QDialog::Accepted));
}

void TstBackupChoice::damagedImagesCannotBeChosen()
{
    QTemporaryDir dir;
    const QList<TBackupEntry> backups = Backups(dir);
    TfmBackupChoice choice("42", backups);
    choice.show();
    QVERIFY(backups[1].damaged);
    // A damaged row's state cell has no flags, so the view cannot select it.
    QCOMPARE(choice.Model()->item(1, TfmBackupChoice::colState)->flags(), Qt::NoItemFlags);
    const QRect damagedRow = choice.tvBackups->visualRect(choice.Model()->index(1, TfmBackupChoice::colFile));
    // Clicking the damaged row leaves the choice on the row that was preselected.
    QTest::mouseClick(choice.tvBackups->viewport(), Qt::LeftButton, {}, damagedRow.center());
    QCOMPARE(choice.ChosenPath(), dir.path() + "/42/20261202-110000.vr5");
    const QRect oldRow = choice.tvBackups->visualRect(choice.Model()->index(2, TfmBackupChoice::colFile));
    QTest::mouseClick(choice.tvBackups->viewport(), Qt::LeftButton, {}, oldRow.center());
    // The older, sound read can be picked by clicking it.
    QCOMPARE(choice.ChosenPath(), dir.path() + "/42/20261201-100000.vr5");
}

void TstBackupChoice::noBackups()
{
    // With an empty list nothing is chosen, Restore stays disabled, and the label says there are
    // no backups.
    TfmBackupChoice choice("99", {});
    choice.show();
    QVERIFY(choice.ChosenPath().isEmpty());
    QVERIFY(!choice.btnRestore->isEnabled());
    QVERIFY(choice.lblDevice->text().contains(QStringLiteral("резервных копий нет")));
}

QTEST_MAIN(TstBackupChoice)
#include "tst_backup_choice.moc"
