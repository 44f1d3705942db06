// Unsaved work kept in the recovery folder while the program runs, and
// offered back at the next start.
#include "main_window_rig.h"

#include "config/config_file.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/zmt/gui/zmt_window.h"
#include "recovery/recovery_store.h"
#include "shell/doc_tab_bar.h"
#include "shell/recovery_keeper.h"
#include "ui/message_box_prompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace vrs;

// Registers the answer enum as a metatype so it can be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(vrs::Prompt::RecoveryAnswer)

namespace {

// Gives an empty array when the file cannot be opened, so a missing copy reads as undecodable in
// ReadRecord.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nullopt for a file that is missing or fails to decode; the decoder's explanation is
// dropped.
std::optional<TRecoveryRecord> ReadRecord(const QString &path)
{
    TRecoveryRecord record;
    QString problem;
    if (!DecodeRecoveryFile(ReadBytes(path), &record, &problem))
        return std::nullopt;
    return record;
}

} // namespace

class TestRecovery : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyFollowsUnsavedChanges_data();
    void copyFollowsUnsavedChanges();
    void copyTakenWhileChangesGoOn();
    void offerLeftovers_data();
    void offerLeftovers();
    void nothingLeftNothingAsked();
    void recoveryQuestionBox_data();
    void recoveryQuestionBox();
    void endingOnSignalKeepsWork();
    void failedCopyIsSaidOnce();

private:
    // Copies counts only *.recovery files, sorted by name, so other files such as the run's lock
    // are not counted; the "quit" row lists hidden files separately.
    QString Folder() const { return Path(QStringLiteral("recovery")); }
    QStringList Copies() const
    {
        return QDir(Folder()).entryList({QStringLiteral("*.recovery")}, QDir::Files, QDir::Name);
    }
    void AttachStore();
    TfmConfZMT *NewZmt();
    // Keys go into edName as it stands, without focusing or selecting, so repeated calls add to
    // the name.
    void TypeName(TfmBaseMDI *doc, const QString &text)
    {
        QTest::keyClicks(doc->findChild<QLineEdit *>(QStringLiteral("edName")), text);
    }
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
};

void TestRecovery::init()
{
    // Each test starts with a new window knowing ZMT and PLM documents, with its recovery store
    // opened on the rig's "recovery" folder.
    QVERIFY(CreateMainWindow({ZmtDocumentType(), PlmDocumentType()}));
    AttachStore();
}

void TestRecovery::cleanup()
{
    DestroyMainWindow();
}

void TestRecovery::AttachStore()
{
    // The store must open, or the test fails with its error text; the window then takes ownership
    // of it.
    auto store = std::make_unique<TRecoveryStore>(Folder());
    QString error;
    QVERIFY2(store->Open(&error), qPrintable(error));
    w->SetRecoveryStore(std::move(store));
}

TfmConfZMT *TestRecovery::NewZmt()
{
    Action("actNewZMT")->trigger();
    return qobject_cast<TfmConfZMT *>(w->ActiveDocument());
}

void TestRecovery::copyFollowsUnsavedChanges_data()
{
    // Each row is one way unsaved changes can end; every one must leave no copy behind.
    QTest::addColumn<QString>("end");   // how the unsaved changes end
    QTest::addRow("saved") << "save";
    QTest::addRow("closed without saving") << "discard";
    QTest::addRow("saved when closing") << "save on close";
    QTest::addRow("program closed") << "quit";
}

// A copy appears shortly after a change, never on the change itself, holds
// what the document would save, and goes with the unsaved changes.
void TestRecovery::copyFollowsUnsavedChanges()
{
    QFETCH(QString, end);
    TfmConfZMT *doc = NewZmt();
    QCOMPARE(w->Recovery()->PathOf(doc), QString());
    TypeName(doc, QStringLiteral("Kept"));
    QVERIFY(doc->IsModified());
    // The keystroke only schedules the copy.
    QCOMPARE(w->Recovery()->PathOf(doc), QString());
    QVERIFY(Copies().isEmpty());

    // The copy must appear within 10 seconds of the keystroke; Flush is called before the file is
    // inspected.
    QTRY_VERIFY_WITH_TIMEOUT(!w->Recovery()->PathOf(doc).isEmpty(), 10000);
    w->Recovery()->Flush();
    const QString copy = w->Recovery()->PathOf(doc);
    // Exactly one copy exists, and it is the file PathOf names.
    QCOMPARE(Copies(), QStringList({QFileInfo(copy).fileName()}));
    std::optional<TRecoveryRecord> record = ReadRecord(copy);
    QVERIFY(record);
    QCOMPARE(record->Type, dtZMT);
    // The document was never saved, so the record names no file; its root equals the document's
    // content and its change time lies within a minute of now.
    QCOMPARE(record->FileName, QString());
    QVERIFY(record->Root == *doc->Content());
    QVERIFY(qAbs(record->Changed.secsTo(QDateTime::currentDateTime())) < 60);

    // More typing: the copy follows.
    TypeName(doc, QStringLiteral("More"));
    // The assignment inside the condition re-reads the copy on every retry, so the check passes
    // only once the longer name has been written.
    QTRY_VERIFY_WITH_TIMEOUT((record = ReadRecord(copy)) && record->Root == *doc->Content(), 10000);

    // Set for every row; only "save" and "save on close" actually save.
    dialogs->saveName = Path(QStringLiteral("kept.vr5"));
    if (end == QStringLiteral("save")) {
        Action("actSave")->trigger();
        QVERIFY(!doc->IsModified());
    } else if (end == QStringLiteral("discard")) {
        prompt->saveAnswer = Prompt::SaveAnswer::Discard;
        QVERIFY(doc->close());
    } else if (end == QStringLiteral("save on close")) {
        prompt->saveAnswer = Prompt::SaveAnswer::Save;
        QVERIFY(doc->close());
        QVERIFY(QFile::exists(Path(QStringLiteral("kept.vr5"))));
    } else {
        // Quitting answers Discard to the save question; the window is then closed, deleted here
        // and w cleared.
        prompt->saveAnswer = Prompt::SaveAnswer::Discard;
        QVERIFY(w->close());
        delete w;
        w = nullptr;
        // Not even this run's lock is left behind.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    // For the other three ends, once pending writes are flushed the folder holds no copy.
    w->Recovery()->Flush();
    QVERIFY(Copies().isEmpty());
}

// Changes that never pause still get a copy now and then.
void TestRecovery::copyTakenWhileChangesGoOn()
{
    // Typing every third of kQuietMs never leaves a quiet gap; the loop stops once a copy path
    // exists or after kLongestWaitMs plus 10 seconds, and the copy must exist by then.
    TfmConfZMT *doc = NewZmt();
    QElapsedTimer typing;
    typing.start();
    while (w->Recovery()->PathOf(doc).isEmpty()
           && typing.elapsed() < TRecoveryKeeper::kLongestWaitMs + 10000) {
        TypeName(doc, QStringLiteral("x"));
        QTest::qWait(TRecoveryKeeper::kQuietMs / 3);
    }
    QVERIFY(!w->Recovery()->PathOf(doc).isEmpty());
}

void TestRecovery::offerLeftovers_data()
{
    QTest::addColumn<Prompt::RecoveryAnswer>("answer");
    QTest::addRow("Восстановить") << Prompt::RecoveryAnswer::Restore;
    QTest::addRow("Позже") << Prompt::RecoveryAnswer::Later;
    QTest::addRow("Удалить") << Prompt::RecoveryAnswer::Delete;
}

// Two documents and a damaged copy left by a run that was killed, and a
// copy of a program that still runs.
void TestRecovery::offerLeftovers()
{
    QFETCH(Prompt::RecoveryAnswer, answer);
    // The PLM record is dated 600 seconds before the ZMT one, 13:53:12 against 14:03:12, which is
    // why it is listed first and opened as the first document.
    const QDateTime zmtChanged(QDate(2024, 5, 17), QTime(14, 3, 12));
    const QString zmtFile = Path(QStringLiteral("site.vr5"));
    TRecoveryRecord zmt{dtZMT, zmtFile, zmtChanged, ZmtRoot(QStringLiteral("Restored"), 42)};
    // A new PLM document is made only to borrow its content for the record, then closed.
    Action("actNewPLM")->trigger();
    TfmBaseMDI *plmDoc = w->ActiveDocument();
    TRecoveryRecord plm{dtPLM, QString(), zmtChanged.addSecs(-600), *plmDoc->Content()};
    QVERIFY(plmDoc->close());

    QStringList killed;
    QString damaged;
    {
        TRecoveryStore gone(Folder());
        QString error;
        QVERIFY(gone.Open(&error));
        killed << gone.NewPath() << gone.NewPath();
        QVERIFY(TRecoveryStore::Write(killed[0], zmt, &error));
        QVERIFY(TRecoveryStore::Write(killed[1], plm, &error));
        damaged = gone.NewPath();
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(EncodeRecoveryFile(zmt).chopped(7));
    }
    // This store stays open to the end of the test, so its copy belongs to a run still going.
    TRecoveryStore running(Folder());
    QString error;
    QVERIFY(running.Open(&error));
    const QString other = running.NewPath();
    QVERIFY(TRecoveryStore::Write(other, zmt, &error));

    prompt->recoveryAnswer = answer;
    w->OfferRecovery();
    QCOMPARE(prompt->recoveryQuestions.size(), 1);
    const QString question = prompt->recoveryQuestions.first();
    QStringList bullets;
    // Only lines starting with "• " are entries; the rest of the question text is not checked.
    for (const QString &line : question.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("• ")))
            bullets << line;
    // The oldest change first, the damaged copy last, with its file.
    QCOMPARE(bullets.size(), 3);
    QCOMPARE(bullets[0], QStringLiteral("• Конфигурация ПЛМ (без файла) — изменён 17.05.2024 13:53:12"));
    QCOMPARE(bullets[1], QStringLiteral("• %1 — изменён 17.05.2024 14:03:12").arg(QDir::toNativeSeparators(zmtFile)));
    QVERIFY2(bullets[2].contains(QStringLiteral("файл обрезан")), qPrintable(bullets[2]));
    QVERIFY2(bullets[2].contains(QDir::toNativeSeparators(damaged)), qPrintable(bullets[2]));

    // The running program's copy is never offered nor touched.
    QVERIFY(QFile::exists(other));
    int leftNextTime = 0;
    // Restore: both documents open in the order of their change times and count as modified.
    if (answer == Prompt::RecoveryAnswer::Restore) {
        const QList<TfmBaseMDI *> docs = w->Documents();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs[0]->DocumentType(), dtPLM);
        QCOMPARE(docs[1]->DocumentType(), dtZMT);
        for (TfmBaseMDI *doc : docs) {
            QVERIFY(doc->IsModified());
            // Its copy is this run's now, and goes on from where it was.
            const QString copy = w->Recovery()->PathOf(doc);
            QVERIFY(copy.contains(w->Recovery()->Store().RunId()));
            QVERIFY(ReadRecord(copy)->Root == *doc->Content());
        }
        QCOMPARE(docs[0]->FileName(), QString());
        QCOMPARE(docs[1]->FileName(), zmtFile);
        QVERIFY(*docs[1]->Content() == zmt.Root);
        QVERIFY(*docs[0]->Content() == plm.Root);
        QVERIFY(!QFile::exists(killed[0]));
        QVERIFY(!QFile::exists(killed[1]));
        // The damaged copy is named and stays for whoever looks into it.
        QCOMPARE(prompt->shown.size(), 1);
        QVERIFY2(prompt->shown.first().text.contains(QDir::toNativeSeparators(damaged)),
                 qPrintable(prompt->shown.first().text));
        QVERIFY(QFile::exists(damaged));
        leftNextTime = 1;

        // It remembers its file: "Сохранить" writes there without asking.
        w->TabBar()->setCurrentIndex(1);
        Action("actSave")->trigger();
        QVERIFY(prompt->shown.size() == 1);
        TJsonValue saved;
        QVERIFY(ReadConfigFile(zmtFile, &saved, nullptr));
        QVERIFY(saved == zmt.Root);
        QVERIFY(!docs[1]->IsModified());
        w->Recovery()->Flush();
        QCOMPARE(Copies().size(), 3);   // the PLM's, the damaged one, the other program's
    } else if (answer == Prompt::RecoveryAnswer::Later) {
        QVERIFY(w->Documents().isEmpty());
        QVERIFY(prompt->shown.isEmpty());
        for (const QString &path : {killed[0], killed[1], damaged})
            QVERIFY(QFile::exists(path));
        // Later: nothing opens, nothing is shown, and all three leftovers stay for the next start.
        leftNextTime = 3;
    } else {
        // Delete: all three leftovers are removed and none remain for the next start.
        QVERIFY(w->Documents().isEmpty());
        QVERIFY(prompt->shown.isEmpty());
        for (const QString &path : {killed[0], killed[1], damaged})
            QVERIFY(!QFile::exists(path));
    }

    // What the next start finds.
    TRecoveryStore next(Folder());
    QVERIFY(next.Open(&error));
    QCOMPARE(next.ClaimLeftovers().size(), leftNextTime);
}

void TestRecovery::nothingLeftNothingAsked()
{
    // With no leftovers, no question is asked and no message is shown.
    w->OfferRecovery();
    QVERIFY(prompt->recoveryQuestions.isEmpty());
    QVERIFY(prompt->shown.isEmpty());
}

void TestRecovery::recoveryQuestionBox_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<Prompt::RecoveryAnswer>("answer");
    QTest::addRow("Восстановить") << "btnRestore" << Prompt::RecoveryAnswer::Restore;
    QTest::addRow("Позже") << "btnLater" << Prompt::RecoveryAnswer::Later;
    QTest::addRow("Удалить") << "btnDelete" << Prompt::RecoveryAnswer::Delete;
    QTest::addRow("Esc") << "Esc" << Prompt::RecoveryAnswer::Later;
}

// The real question box: three buttons with their letters; Esc decides
// nothing.
void TestRecovery::recoveryQuestionBox()
{
    QFETCH(QString, press);
    QFETCH(Prompt::RecoveryAnswer, answer);
    // The real message-box prompt, parented to the main window, takes the place of the rig's
    // prompt.
    TMessageBoxPrompt real(w);
    QStringList texts;
    // The zero-delay timer fires once AskRecovery's box runs its modal loop; if no modal message
    // box is active it does nothing, texts stays empty and the comparison below fails.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const char *name : {"btnRestore", "btnLater", "btnDelete"})
            texts << box->findChild<QAbstractButton *>(QLatin1String(name))->text();
        if (press == QStringLiteral("Esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QAbstractButton *>(press)->click();
    });
    QCOMPARE(real.AskRecovery(QStringLiteral("Вопрос"), QStringLiteral("Документы остались.")), answer);
    // Each label has "&" before its first letter, the Alt mnemonic.
    QCOMPARE(texts, QStringList({QStringLiteral("&Восстановить"), QStringLiteral("&Позже"),
                                 QStringLiteral("&Удалить")}));
}

// Told to end: unsaved work is written at once, with what is still being
// typed, and stays; nothing is asked.
void TestRecovery::endingOnSignalKeepsWork()
{
    // One document with unsaved typing and one left unchanged: only the first must be written.
    TfmConfZMT *modified = NewZmt();
    TypeName(modified, QStringLiteral("Unsaved"));
    NewZmt();   // unchanged: nothing to keep
    // EndKeepingWork returns an empty list here and writes the copy at once, with no wait for the
    // quiet period, leaving settings.xml behind as well.
    QCOMPARE(w->EndKeepingWork(), QStringList());
    QCOMPARE(Copies().size(), 1);
    const std::optional<TRecoveryRecord> record = ReadRecord(Folder() + QLatin1Char('/') + Copies().first());
    QVERIFY(record);
    QVERIFY(record->Root == *modified->Content());
    QVERIFY(QFile::exists(Path(QStringLiteral("settings.xml"))));

    // Closing afterwards asks no save question, and the copy outlives the window.
    QVERIFY(w->close());
    QVERIFY(prompt->saveQuestions.isEmpty());
    delete w;
    w = nullptr;
    QCOMPARE(Copies().size(), 1);
    // The run is over: the next start may take its copy.
    TRecoveryStore next(Folder());
    QString error;
    QVERIFY(next.Open(&error));
    QCOMPARE(next.ClaimLeftovers().size(), 1);
}

// A copy that cannot be written is not a silent loss: the user hears of it,
// once, not at every change after it.
void TestRecovery::failedCopyIsSaidOnce()
{
    // A plain file put where the recovery folder was makes writing copies there fail.
    QVERIFY(QDir(Folder()).removeRecursively());
    QFile blocker(Folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TfmConfZMT *doc = NewZmt();
    TypeName(doc, QStringLiteral("A"));
    // The first failure must bring one warning naming the folder within 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(prompt->shown.size(), 1, 10000);
    QCOMPARE(prompt->shown.first().kind, Prompt::Kind::Warning);
    QVERIFY2(prompt->shown.first().text.contains(QDir::toNativeSeparators(Folder())),
             qPrintable(prompt->shown.first().text));
    // More typing, a wait past the quiet period, a flush and pending events give a second failure
    // its chance; the warning count must stay at 1.
    TypeName(doc, QStringLiteral("B"));
    QTest::qWait(TRecoveryKeeper::kQuietMs + 1000);
    w->Recovery()->Flush();
    QCoreApplication::processEvents();
    QCOMPARE(prompt->shown.size(), 1);
    QFile::remove(Folder());
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
