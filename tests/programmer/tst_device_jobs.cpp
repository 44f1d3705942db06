// Each device job step by step over an in-memory device: every step's
// success, failure and cancel, with what the device holds afterwards, the
// line the engineer reads last and the error box, if any.
#include "firmware_builder.h"
#include "support/memory_device.h"
#include "support/scripted_prompt.h"

#include "journal/journal.h"
#include "programmer/config_image.h"
#include "programmer/job_recorder.h"
#include "programmer/programmer_controller.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrs;
using Reply = TMemoryDevice::Reply;

// Lets a data column hold the list of yes/no replies that ScriptedPrompt gives to questions in
// turn.
Q_DECLARE_METATYPE(QList<bool>)

namespace {

// What the device holds before a write: an asudd member the document does not touch, and a whmeter
// member the document replaces.
const QByteArray kStoredSet = R"({"asudd":{"a":1},"whmeter":{"w":2}})";
// Large enough to go in three chunks of 1024 bytes.
const QByteArray kPad(3000, 'p');
// The document carries only whmeter, padded to 3022 bytes. With the eight-byte image frame that is
// 3030 bytes, so three 1024-byte chunks.
const QByteArray kDocument = R"({"whmeter":{"pad":")" + kPad + R"("}})";
// The merge of kStoredSet with kDocument: asudd kept, whmeter replaced. Since whmeter was already
// last, moving it to the end changes no order.
const QByteArray kMerged = R"({"asudd":{"a":1},"whmeter":{"pad":")" + kPad + R"("}})";

// The last line after a write cancelled before any chunk was written.
const QString kWriteCancelled = QStringLiteral("Запись конфигурации отменена. Устройство не изменено.");
// The last line after a write cancelled once chunks were written: the device holds an incomplete
// configuration.
const QString kWriteBroken = QStringLiteral("Запись конфигурации отменена. Конфигурация в устройстве записана не полностью.");
const QString kReadCancelled = QStringLiteral("Чтение конфигурации отменено. Устройство не изменено.");
// No trailing period: rows append "*" so any detail may follow.
const QString kFlashCancelled = QStringLiteral("Обновление прошивки отменено. В устройстве может не быть рабочей прошивки");

// A text as the test expects it: exactly, or with "*" standing for any run.
bool Matches(const QString &text, const QString &pattern)
{
    // Example: the pattern "ab*bc" splits into ["ab","bc"]. The text "abc" starts and ends right
    // but is shorter than 4 characters, so it fails instead of letting the prefix and suffix
    // overlap.
    const QStringList parts = pattern.split(u'*');
    if (parts.size() == 1)
        return text == pattern;
    if (!text.startsWith(parts.first()) || !text.endsWith(parts.last())
        || text.size() < parts.first().size() + parts.last().size())
        return false;
    qsizetype at = parts.first().size();
    // Only the middle parts are searched, each after the end of the one before. For "a*b*c" on
    // "axbyc", b is found at 2, so at becomes 3.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        at = text.indexOf(parts[i], at);
        if (at < 0)
            return false;
        at += parts[i].size();
    }
    // The last middle part must end before the suffix begins. In the example, 3 <= 5 - 1 holds.
    return at <= text.size() - parts.last().size();
}

// One controller over an in-memory device, set up and ready for a job,
// with the faults of a table row in place.
struct JobRig {
    QStringList statuses;   // outlives the controller, which reports while it closes
    ScriptedPrompt prompt;
    TMemoryDevice dev;
    QTemporaryDir home;
    std::unique_ptr<TProgrammerController> ctl;
    QList<QVariantList> ended;   // kind, result, last status
    int started = 0;
    // Replies keyed by (command, request number within the job); any request not listed is
    // executed.
    QHash<QPair<int, int>, Reply> replies;
    // Counts entries into the Paused state; when the count equals cancelAtPause (0 means never), a
    // cancel is queued.
    int pauses = 0;
    bool wasPaused = false;
    int cancelAtPause = 0;
    // Set when a port failure is injected; CheckEnd then expects commands disabled, since the
    // connection is gone.
    bool unplugged = false;

    JobRig(TDeviceType type, TProgrammerMode mode, const QByteArray &document = {})
    {
        // The serial decides the backup subfolder, checked later as SIM00001.
        dev.state.SetSerial("SIM00001");
        dev.script = [this](uint8_t command, int number) { return replies.value({command, number}, Reply::Execute); };
        ctl = std::make_unique<TProgrammerController>(type, mode, document, &prompt, dev.Factory());
        TProgrammerController::TTiming timing;
        // A short job delay, so steps that wait on the timer (the checks and questions) pass
        // quickly.
        timing.jobDelayMs = 20;
        ctl->SetTiming(timing);
        ctl->SetPortName(QStringLiteral("ttyMEM0"));
        ctl->SetBackupStore(TBackupStore(BackupFolder()));
        // No send delay, so jobs run at event-loop speed and stay within Run's timeout.
        ctl->Collector().SetSendDelay(0);
        QObject::connect(ctl.get(), &TProgrammerController::StatusChanged, [this](const QString &text) {
            statuses << text;
            // The device answers each "Connecting..." status with a ready frame, as set-up waits
            // for one.
            if (text == QStringLiteral("Подключение..."))
                dev.Greet();
        });
        QObject::connect(ctl.get(), &TProgrammerController::JobStarted, [this] { ++started; });
        QObject::connect(ctl.get(), &TProgrammerController::JobEndedWith,
                         [this](TJobKind kind, TJobResult result, const QString &last) {
                             ended.append({QVariant::fromValue(kind), QVariant::fromValue(result), last});
                         });
        // Reacts only to the change into Paused (wasPaused holds the previous state). The cancel
        // is queued with a zero timer so it arrives from the event loop, as a click would, not
        // from within the controller's signal.
        QObject::connect(ctl.get(), &TProgrammerController::ControlsChanged, [this] {
            const bool paused = ctl->State() == TConnState::Paused;
            if (paused && !wasPaused && ++pauses == cancelAtPause)
                QTimer::singleShot(0, ctl.get(), [this] { ctl->Cancel(); });
            wasPaused = paused;
        });
    }

    // Inside the rig's temporary home, so the "backup blocked" fault can put a file in its place.
    QString BackupFolder() const { return home.filePath(QStringLiteral("backups")); }

    // "refuse C#N", "cancel C#N", "unplug C#N": what the device or the user
    // does at the Nth request of command C; "cancel pause#K": a cancel while
    // the job waits for its timer the Kth time; "backup blocked": the
    // backups folder cannot be made.
    void Apply(const QStringList &faults)
    {
        // Hooks built here fire when the device receives a request, before it answers.
        QList<std::function<void(uint8_t, int)>> hooks;
        for (const QString &fault : faults) {
            const QStringList parts = fault.split(u' ');
            // A file created at the folder's path stops the store from making its folder there;
            // the QFile closes at the end of this block.
            if (fault == QLatin1String("backup blocked")) {
                QFile blocker(BackupFolder());
                QVERIFY(blocker.open(QIODevice::WriteOnly));
                continue;
            }
            // "refuse 7#2" splits into ["refuse","7#2"], then into command 7 and request 2.
            // Without a '#' the request number defaults to 1.
            const QStringList at = parts.value(1).split(u'#');
            // "cancel pause#K" sets no reply: the cancel comes through the ControlsChanged handler
            // at the Kth pause.
            if (at.first() == QLatin1String("pause")) {
                cancelAtPause = at.value(1).toInt();
                continue;
            }
            const int command = at.first().toInt();
            const int number = at.value(1, QStringLiteral("1")).toInt();
            if (parts.first() == QLatin1String("refuse")) {
                // A refused request answers with a failure; no hook is needed.
                replies.insert({command, number}, Reply::Refuse);
            } else {
                // A cancel leaves the request executed, so it only races the job. An unplug also
                // makes the device silent, so the request never completes.
                const bool cancel = parts.first() == QLatin1String("cancel");
                // Unplugged, the device never carries the request out.
                if (!cancel)
                    replies.insert({command, number}, Reply::Silent);
                // Fires only at the exact command and request number named in the fault.
                hooks << [this, command, number, cancel](uint8_t c, int n) {
                    if (c != command || n != number)
                        return;
                    // While the request is on its way, as a click or a port
                    // error would come.
                    QTimer::singleShot(0, ctl.get(), [this, cancel] {
                        if (cancel) {
                            ctl->Cancel();
                        } else {
                            unplugged = true;
                            dev.line->Fail(QStringLiteral("Input/output error"));
                        }
                    });
                };
            }
        }
        // Replaces any earlier handler, so all faults of a rig must come in one Apply call.
        dev.onRequest = [hooks](uint8_t c, int n) {
            for (const auto &hook : hooks)
                hook(c, n);
        };
    }

    // Returns false if commands are not enabled within 5 s. The record is cleared so Codes shows
    // only the job's requests, not those of set-up.
    bool SetUp()
    {
        ctl->Connect();
        const bool ready = QTest::qWaitFor([this] { return ctl->CommandEnabled(); }, 5000);
        dev.ClearRecord();
        return ready;
    }

    // Runs the job to its end.
    bool Run(const std::function<void()> &start)
    {
        // Returns false if no JobEndedWith arrives within 10 s; the caller's QVERIFY then fails
        // the row.
        start();
        if (!QTest::qWaitFor([this] { return !ended.isEmpty(); }, 10000))
            return false;
        // The collector's last line, the error box, anything sent too late.
        QTest::qWait(50);
        return true;
    }

    // The command numbers the device answered, in order. "9 7 7 7 8" is one read, three write
    // chunks and one verification.
    QString Codes() const
    {
        QStringList codes;
        for (int c : dev.answered)
            codes << QString::number(c);
        return codes.join(u' ');
    }

    // The checks every row shares: one start and one end of the expected
    // kind and result, the last line as expected and shown, the error box,
    // and a connection ready for the next job unless the device went.
    void CheckEnd(TJobKind kind, TJobResult result, const QString &last, const QString &box)
    {
        // Exactly one start and one end, so no job was reported twice or started again.
        QCOMPARE(started, 1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).value<TJobKind>(), kind);
        QCOMPARE(ended.first().at(1).value<TJobResult>(), result);
        const QString shownLast = ended.first().at(2).toString();
        // The last line must match the pattern and must also have been shown as a status.
        QVERIFY2(Matches(shownLast, last), qPrintable(shownLast));
        QVERIFY2(statuses.contains(shownLast), qPrintable(statuses.join(u'|')));
        if (box.isEmpty()) {
            QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join(u'|')));
        } else {
            QCOMPARE(prompt.messages.size(), 1);
            QVERIFY2(Matches(prompt.messages.first(), box), qPrintable(prompt.messages.first()));
        }
        // After a job the connection stays ready for another one, unless the device was unplugged.
        QCOMPARE(ctl->CommandEnabled(), !unplugged);
        QVERIFY(!ctl->JobRunning());
    }
};

} // namespace

class TstDeviceJobs : public QObject {
    Q_OBJECT
private slots:
    void readJob_data();
    void readJob();
    void writeJob_data();
    void writeJob();
    void backupJob_data();
    void backupJob();
    void flashJob_data();
    void flashJob();
    void recordOfEachJob_data();
    void recordOfEachJob();
    void secondWriteSendsTheDocumentNotAnEarlierMerge();
    void lastWorkToldOnConnect_data();
    void lastWorkToldOnConnect();
};

// Columns: the device's stored set, whether a damaged image is taken without asking, the prompt's
// answers, and the expected result, last line, requests and question count. handedBack means
// Result() returns the document.
void TstDeviceJobs::readJob_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("stored");   // "sound", "damaged" or "erased"
    QTest::addColumn<bool>("takeDamaged");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<TJobResult>("result");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("handedBack");

    const QString done = QStringLiteral("Готово: Чтение конфигурации.");
    const QString crc = QStringLiteral("Ошибка проверки CRC");
    // The stored image is 3030 bytes, so the read takes three 1024-byte chunks: "9 9 9".
    QTest::addRow("read, check") << QStringList{} << "sound" << false << QList<bool>{} << TJobResult::Ok << done
                                 << "9 9 9" << 0 << true;
    // Nothing stored: the first read request fails, and the job ends after it.
    QTest::addRow("read fails: nothing stored")
        << QStringList{} << "erased" << false << QList<bool>{} << TJobResult::Failed
        << "Не удалось прочитать файл. Ошибка: Отсутствует файл конфигурации в устройстве (Чтение конфигурации)."
        << "9" << 0 << false;
    // The cancel arrives while the first chunk is in flight, and no further chunk is asked for.
    QTest::addRow("read cancelled between chunks") << QStringList{"cancel 9#1"} << "sound" << false << QList<bool>{}
                                                   << TJobResult::Cancelled << kReadCancelled << "9" << 0 << false;
    // A bad CRC asks one question; on yes the text is handed back. The result is Ok even though
    // the last line reports the CRC error.
    QTest::addRow("check: CRC mismatch, yes") << QStringList{} << "damaged" << false << QList<bool>{true}
                                              << TJobResult::Ok << crc << "9 9 9" << 1 << true;
    // On no the job fails, and Result() stays empty.
    QTest::addRow("check: CRC mismatch, no") << QStringList{} << "damaged" << false << QList<bool>{false}
                                             << TJobResult::Failed << crc << "9 9 9" << 1 << false;
    QTest::addRow("check: damaged image taken without a question")
        << QStringList{} << "damaged" << true << QList<bool>{} << TJobResult::Ok << crc << "9 9 9" << 0 << true;
    // The check runs after a timer pause; a cancel during that pause ends the job after all three
    // chunks were read.
    QTest::addRow("check cancelled while it waits") << QStringList{"cancel pause#1"} << "sound" << false
                                                    << QList<bool>{} << TJobResult::Cancelled << kReadCancelled
                                                    << "9 9 9" << 0 << false;
}

void TstDeviceJobs::readJob()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, stored);
    QFETCH(bool, takeDamaged);
    QFETCH(QList<bool>, answers);
    QFETCH(TJobResult, result);
    QFETCH(QString, last);
    QFETCH(QString, codes);
    QFETCH(int, questions);
    QFETCH(bool, handedBack);

    JobRig rig(dtZMT, pmReadConfig);
    // The second argument stores a sound image when true and an image with a bad CRC when false.
    if (stored != QLatin1String("erased"))
        rig.dev.state.StoreConfigText(kDocument, stored == QLatin1String("sound"));
    rig.ctl->SetTakeDamagedImage(takeDamaged);
    rig.prompt.answers = answers;
    rig.Apply(faults);
    QVERIFY(rig.SetUp());
    QVERIFY(rig.Run([&] { rig.ctl->RunTransfer(); }));

    rig.CheckEnd(TJobKind::ReadConfig, result, last, QString());
    // QCOMPARE inside CheckEnd only returns from the helper, so the row must stop here itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.Codes(), codes);
    QCOMPARE(rig.prompt.questions.size(), questions);
    // An empty array when nothing is handed back, never a partial text.
    QCOMPARE(rig.ctl->Result(), handedBack ? kDocument : QByteArray());
}

// Columns add restore (replace the whole set instead of merging) and after, which says what the
// device must hold at the end.
void TstDeviceJobs::writeJob_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("stored");   // "sound", "damaged" or "erased"
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<TJobResult>("result");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("after");   // "unchanged", "merged", "document" or "partial"

    // With a backup the verified line ends with its path; "*" matches that path.
    const QString verified = QStringLiteral("Готово: Верификация конфигурации. Резервная копия прежней конфигурации: *");
    // Without a stored set nothing is kept, so the line has no backup path.
    const QString verifiedNoBackup = QStringLiteral("Готово: Верификация конфигурации.");
    const QString broken = kWriteBroken + QStringLiteral(" Резервная копия прежней конфигурации: *");
    const QString readFailed = QStringLiteral(
        "Не удалось прочитать файл. Ошибка: Отсутствует файл конфигурации в устройстве (Чтение конфигурации).");
    // One read, three write chunks of the roughly 3 KB merged set, then one verification.
    const QString written = QStringLiteral("9 7 7 7 8");
    const QList<bool> none;

    QTest::addRow("every step succeeds") << false << QStringList{} << "sound" << none << TJobResult::Ok << verified
                                         << written << 0 << "" << "merged";
    // Nothing to read: a question asks to write over. On yes the document is written alone and no
    // backup is kept.
    QTest::addRow("read fails, written over on yes")
        << false << QStringList{} << "erased" << QList<bool>{true} << TJobResult::Ok << verifiedNoBackup << written << 1
        << "" << "document";
    // On no only the read was sent, and the device keeps its old image.
    QTest::addRow("read fails, no") << false << QStringList{} << "erased" << QList<bool>{false} << TJobResult::Failed
                                    << readFailed << "9" << 1 << "" << "unchanged";
    QTest::addRow("read cancelled") << false << QStringList{"cancel 9#1"} << "sound" << none << TJobResult::Cancelled
                                    << kWriteCancelled << "9" << 0 << "" << "unchanged";
    // The question after a failed read waits on the timer; a cancel in that wait ends the job
    // before the question is asked, so none is counted.
    QTest::addRow("question after a failed read cancelled while it waits")
        << false << QStringList{"cancel pause#1"} << "erased" << none << TJobResult::Cancelled << kWriteCancelled << "9"
        << 0 << "" << "unchanged";
    QTest::addRow("check: CRC mismatch, yes") << false << QStringList{} << "damaged" << QList<bool>{true}
                                              << TJobResult::Ok << verified << written << 1 << "" << "merged";
    // Declining a damaged stored set stops after the read; nothing is written.
    QTest::addRow("check: CRC mismatch, no")
        << false << QStringList{} << "damaged" << QList<bool>{false} << TJobResult::Failed
        << "Ошибка проверки CRC" << "9" << 1 << "" << "unchanged";
    QTest::addRow("check cancelled while it waits") << false << QStringList{"cancel pause#1"} << "sound" << none
                                                    << TJobResult::Cancelled << kWriteCancelled << "9" << 0 << ""
                                                    << "unchanged";
    // Keeping the backup comes after the read and before any write. If it cannot be made, the job
    // fails with the device untouched, and the error box names the folder.
    QTest::addRow("backup folder cannot be made")
        << false << QStringList{"backup blocked"} << "sound" << none << TJobResult::Failed
        << "Ошибка: Не удалось создать папку резервных копий *. Запись отменена: устройство не изменено." << "9" << 0
        << "Не удалось создать папку резервных копий *" << "unchanged";
    // The first chunk is refused, so nothing is changed in the device. The box starts with the
    // not-written line and repeats the error.
    QTest::addRow("write refused") << false << QStringList{"refuse 7#1"} << "sound" << none << TJobResult::Failed
                                   << "Не удалось записать файл. Ошибка: ошибка записи (-2)*" << "9 7" << 0
                                   << "Конфигурация не записана в устройство.\r\nОшибка: ошибка записи (-2)*"
                                   << "unchanged";
    // The cancel comes while the second chunk is in flight. That chunk completes, the job stops,
    // and the device holds a set with a bad CRC.
    QTest::addRow("write cancelled between chunks")
        << false << QStringList{"cancel 7#2"} << "sound" << none << TJobResult::Cancelled << broken << "9 7 7" << 0
        << broken << "partial";
    // The second chunk goes unanswered because the port fails, so only "9 7" is answered, yet the
    // device already holds part of the set.
    QTest::addRow("device unplugged during the write")
        << false << QStringList{"unplug 7#2"} << "sound" << none << TJobResult::Failed
        << "Не удалось записать файл. Ошибка: связь с устройством потеряна (Запись конфигурации)." << "9 7" << 0
        << "Конфигурация не записана в устройство.\r\nОшибка: связь с устройством потеряна (Запись конфигурации)."
        << "partial";
    // A failed verification asks to write again. On yes the three chunks and the verification
    // repeat without a new read.
    QTest::addRow("verification fails, rewritten on yes")
        << false << QStringList{"refuse 8#1"} << "sound" << QList<bool>{true} << TJobResult::Ok << verified
        << "9 7 7 7 8 7 7 7 8" << 1 << "" << "merged";
    // The set was written whole before the failed check, so the device holds the merge even though
    // the job failed.
    QTest::addRow("verification fails, no")
        << false << QStringList{"refuse 8#1"} << "sound" << QList<bool>{false} << TJobResult::Failed
        << "Ошибка: Ошибка верификации 3 (Верификация конфигурации)." << written << 1 << "" << "merged";
    // A refused verification with a cancel pending ends as cancelled, and the box warns the set
    // may be incomplete.
    QTest::addRow("verification fails after a cancel") << false << QStringList{"cancel 8#1", "refuse 8#1"} << "sound"
                                                       << none << TJobResult::Cancelled << broken << written << 0
                                                       << broken << "merged";
    // A cancel that arrives during a verification that then succeeds does not spoil the result:
    // the job is Ok.
    QTest::addRow("verification succeeds after a cancel") << false << QStringList{"cancel 8#1"} << "sound" << none
                                                          << TJobResult::Ok << verified << written << 0 << ""
                                                          << "merged";
    // The second pause is the wait before the rewrite question. A cancel there ends the job
    // without asking, with the merged set already in the device.
    QTest::addRow("rewrite question cancelled while it waits")
        << false << QStringList{"refuse 8#1", "cancel pause#2"} << "sound" << none << TJobResult::Cancelled << broken
        << written << 0 << broken << "merged";

    // A restore: the whole set as it is, after a question naming what it replaces.
    QTest::addRow("restore: every step succeeds") << true << QStringList{} << "sound" << QList<bool>{true}
                                                  << TJobResult::Ok << verified << written << 1 << "" << "document";
    // Declined, the job ends as failed with the read's own done line as its last.
    QTest::addRow("restore: question declined") << true << QStringList{} << "sound" << QList<bool>{false}
                                                << TJobResult::Failed << "Готово: Чтение конфигурации." << "9" << 1
                                                << "" << "unchanged";
    QTest::addRow("restore: read fails, written over on yes")
        << true << QStringList{} << "erased" << QList<bool>{true} << TJobResult::Ok << verifiedNoBackup << written << 1
        << "" << "document";
}

void TstDeviceJobs::writeJob()
{
    QFETCH(bool, restore);
    QFETCH(QStringList, faults);
    QFETCH(QString, stored);
    QFETCH(QList<bool>, answers);
    QFETCH(TJobResult, result);
    QFETCH(QString, last);
    QFETCH(QString, codes);
    QFETCH(int, questions);
    QFETCH(QString, box);
    QFETCH(QString, after);

    JobRig rig(dtZMT, pmWriteConfig, kDocument);
    if (stored != QLatin1String("erased"))
        rig.dev.state.StoreConfigText(kStoredSet, stored == QLatin1String("sound"));
    // The image before the job, compared byte for byte when the device must stay unchanged.
    const QByteArray before = rig.dev.state.InspectConfig().image;
    rig.ctl->SetReplaceWholeSet(restore);
    rig.prompt.answers = answers;
    rig.Apply(faults);
    QVERIFY(rig.SetUp());
    QVERIFY(rig.Run([&] { rig.ctl->RunTransfer(); }));

    rig.CheckEnd(restore ? TJobKind::Restore : TJobKind::WriteConfig, result, last, box);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.Codes(), codes);
    QCOMPARE(rig.prompt.questions.size(), questions);
    // The restore question names the device type and member about to be written.
    if (restore && questions > 0 && stored != QLatin1String("erased"))
        QVERIFY2(rig.prompt.questions.first().contains(QStringLiteral("Будет записано: ЗМТ (whmeter).")),
                 qPrintable(rig.prompt.questions.first()));
    const devsim::TConfigInfo held = rig.dev.state.InspectConfig();
    if (after == QLatin1String("unchanged"))
        QCOMPARE(held.image, before);
    else if (after == QLatin1String("partial"))
        QCOMPARE(held.check, devsim::kConfigBadCrc);
    else
        QCOMPARE(held.text, after == QLatin1String("merged") && !restore ? kMerged : kDocument);
    // The set the device held is kept before anything is written, and only
    // where there was one to keep.
    const bool kept = stored != QLatin1String("erased") && rig.Codes().contains(u'7');
    // The backup path is set exactly when a set was stored and a write request was sent, and it
    // lies in the serial's subfolder.
    QCOMPARE(rig.ctl->BackupPath().isEmpty(), !kept);
    if (kept)
        QCOMPARE(QFileInfo(rig.ctl->BackupPath()).absolutePath(), rig.BackupFolder() + "/SIM00001");
    // The job's byte count is zero exactly when the device kept its image.
    if (after == QLatin1String("unchanged"))
        QCOMPARE(rig.ctl->Job()->BytesWritten(), 0);
    else
        QVERIFY(rig.ctl->Job()->BytesWritten() > 0);
}

// As for reads, plus "empty": a stored set with no text. kept lists the suffixes of the files
// found afterwards.
void TstDeviceJobs::backupJob_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("stored");   // "sound", "damaged", "empty" or "erased"
    QTest::addColumn<TJobResult>("result");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("kept");   // the files kept, by suffix

    const QString keptLine = QStringLiteral("Резервная копия конфигурации устройства: *");
    // A sound set is kept as a .vr5 only, as TBackupStore does for a sound image.
    QTest::addRow("a sound set kept") << QStringList{} << "sound" << TJobResult::Ok << keptLine << ""
                                      << QStringList{"vr5"};
    // A damaged image is kept twice: its text as .vr5 and the raw image as .bin, both named in the
    // last line.
    QTest::addRow("a damaged image kept whole beside its set")
        << QStringList{} << "damaged" << TJobResult::Ok
        << "Резервная копия конфигурации устройства: *.vr5 (повреждённый образ целиком: *.bin)" << ""
        << QStringList{"bin", "vr5"};
    QTest::addRow("read fails: nothing stored")
        << QStringList{} << "erased" << TJobResult::Failed
        << "Не удалось прочитать файл. Ошибка: Отсутствует файл конфигурации в устройстве (Чтение конфигурации)."
        << "" << QStringList{};
    QTest::addRow("read cancelled") << QStringList{"cancel 9#1"} << "sound" << TJobResult::Cancelled << kReadCancelled
                                    << "" << QStringList{};
    QTest::addRow("check cancelled while it waits") << QStringList{"cancel pause#1"} << "sound"
                                                    << TJobResult::Cancelled << kReadCancelled << "" << QStringList{};
    // An empty set fails the job and leaves no file, matching the store's rule that an empty text
    // keeps nothing.
    QTest::addRow("an empty set: nothing to keep") << QStringList{} << "empty" << TJobResult::Failed
                                                   << "В устройстве пустая конфигурация: сохранять нечего." << ""
                                                   << QStringList{};
    QTest::addRow("backup folder cannot be made")
        << QStringList{"backup blocked"} << "sound" << TJobResult::Failed
        << "Ошибка: Не удалось создать папку резервных копий *" << "Не удалось создать папку резервных копий *"
        << QStringList{};
}

void TstDeviceJobs::backupJob()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, stored);
    QFETCH(TJobResult, result);
    QFETCH(QString, last);
    QFETCH(QString, box);
    QFETCH(QStringList, kept);

    // A backup needs no device type; it runs in read mode.
    JobRig rig(dtNone, pmReadConfig);
    if (stored == QLatin1String("empty"))
        rig.dev.state.StoreConfigText(QByteArray());
    else if (stored != QLatin1String("erased"))
        rig.dev.state.StoreConfigText(kDocument, stored == QLatin1String("sound"));
    rig.Apply(faults);
    QVERIFY(rig.SetUp());
    QVERIFY(rig.Run([&] { rig.ctl->RunBackup(); }));

    rig.CheckEnd(TJobKind::KeepBackup, result, last, box);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rig.prompt.questions.isEmpty());
    // A backup never sends a write request (7).
    QVERIFY(!rig.Codes().contains(u'7'));
    QStringList suffixes;
    // Listed through a fresh store over the same folder, so only what is on disk counts.
    for (const TBackupEntry &entry : TBackupStore(rig.BackupFolder()).List(QStringLiteral("SIM00001")))
        suffixes << QFileInfo(entry.path).suffix();
    suffixes.sort();
    QCOMPARE(suffixes, kept);
    QCOMPARE(rig.ctl->BackupPath().isEmpty(), kept.isEmpty());
    if (!kept.isEmpty())
        QCOMPARE(QFileInfo(rig.ctl->BackupPath()).suffix(), QStringLiteral("vr5"));
}

// blocks chooses how many of the two data blocks go into the firmware; written counts those the
// device then holds whole.
void TstDeviceJobs::flashJob_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<TJobResult>("result");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("written");   // blocks the device holds whole
    QTest::addColumn<bool>("entry");    // the execution point set
    QTest::addColumn<QString>("before");   // a line shown before the last

    // Block 1 (1500 bytes) goes in two chunks of command 1 and is verified with 2. Block 2 (600
    // bytes) goes in one chunk and is verified. Then 4 sets the execution point.
    const QString all = QStringLiteral("1 1 2 1 2 4");
    const QString flashed = QStringLiteral("Прошивка успешно записана.");
    const QString block1 = QStringLiteral("Прошивка не записана: блок данных 1 из 2 *");
    const QString cancelled = kFlashCancelled + QStringLiteral("*");
    QTest::addRow("every step succeeds") << QStringList{} << 2 << TJobResult::Ok << flashed << all << "" << 2 << true
                                         << "";
    // Firmware without data blocks fails before any request is sent.
    QTest::addRow("no blocks") << QStringList{} << 0 << TJobResult::Failed << "Нет блоков данных для записи" << ""
                               << "" << 0 << false << "";
    // The first chunk of block 1 is refused: the box names block 1 of 2, and no block is held.
    QTest::addRow("block write refused") << QStringList{"refuse 1#1"} << 2 << TJobResult::Failed
                                         << "Ошибка: ошибка записи (-2)*(запись блока данных 1)." << "1" << block1
                                         << 0 << false << "";
    QTest::addRow("block write cancelled between chunks")
        << QStringList{"cancel 1#1"} << 2 << TJobResult::Cancelled << cancelled << "1" << cancelled << 0 << false << "";
    // The cancel comes with the last chunk of block 1. That block is completed and verified ("1 1
    // 2") before the job stops, and its done line must show before the last line.
    QTest::addRow("block written to its end when cancelled: verified, then stopped")
        << QStringList{"cancel 1#2"} << 2 << TJobResult::Cancelled << cancelled << "1 1 2" << cancelled << 1 << false
        << "Готово: верификация блока данных 1.";
    // Silent at the second chunk, then a port failure: only the first chunk was answered.
    QTest::addRow("device unplugged during a block")
        << QStringList{"unplug 1#2"} << 2 << TJobResult::Failed
        << "Ошибка: связь с устройством потеряна (запись блока данных 1)." << "1" << block1 << 0 << false << "";
    // Block 1 is written whole, but its verification is refused, so the job stops before block 2.
    QTest::addRow("block verification fails") << QStringList{"refuse 2#1"} << 2 << TJobResult::Failed
                                              << "Ошибка: ошибка верификации (-2)*(верификация блока данных 1)."
                                              << "1 1 2" << block1 << 1 << false << "";
    // A pending cancel does not turn a failed verification into a cancel: the result stays Failed.
    QTest::addRow("block verification fails after a cancel")
        << QStringList{"cancel 2#1", "refuse 2#1"} << 2 << TJobResult::Failed
        << "Ошибка: ошибка верификации (-2)*(верификация блока данных 1)." << "1 1 2" << block1 << 1 << false << "";
    // Both blocks are held whole, but the second one's check failed, so no execution point is set.
    QTest::addRow("second block's verification fails")
        << QStringList{"refuse 2#2"} << 2 << TJobResult::Failed
        << "Ошибка: ошибка верификации (-2)*(верификация блока данных 2)." << "1 1 2 1 2"
        << "Прошивка не записана: блок данных 2 из 2 *" << 2 << false << "";
    // The last step fails after both blocks are written; the message shows the execution address
    // 0x1000 in hex.
    QTest::addRow("execution point refused")
        << QStringList{"refuse 4#1"} << 2 << TJobResult::Failed
        << "Ошибка: ошибка записи точки входа в программу (-2) (запись точки входа в программу (00001000).)." << all
        << "Прошивка не записана: блок данных 2 из 2 *" << 2 << false << "";
    // A cancel that arrives while the execution point is being set leaves that last step to
    // finish, so the job ends Ok.
    QTest::addRow("execution point set after a cancel") << QStringList{"cancel 4#1"} << 2 << TJobResult::Ok << flashed
                                                        << all << "" << 2 << true << "";
}

void TstDeviceJobs::flashJob()
{
    QFETCH(QStringList, faults);
    QFETCH(int, blocks);
    QFETCH(TJobResult, result);
    QFETCH(QString, last);
    QFETCH(QString, codes);
    QFETCH(QString, box);
    QFETCH(int, written);
    QFETCH(bool, entry);
    QFETCH(QString, before);

    FirmwareBuilder fw;
    // Two blocks at different addresses; a row with blocks = 1 uses only the first.
    const QList<QPair<uint32_t, QByteArray>> data = {{0x1000, QByteArray(1500, '\x5A')},
                                                     {0x8000, QByteArray(600, '\x33')}};
    for (int i = 0; i < blocks; ++i)
        fw.blocks.push_back({data[i].first, data[i].second, FirmwareBuilder::BlockChecksum(data[i].second)});
    // The execution point is the first block's address.
    fw.executions = {0x1000};

    JobRig rig(dtNone, pmFirmware);
    rig.Apply(faults);
    QVERIFY(rig.SetUp());
    QString error;
    // LoadFirmware both accepts the image and starts the job; a refusal fills error and fails the
    // row.
    QVERIFY(rig.Run([&] { QVERIFY2(rig.ctl->LoadFirmware(fw.Build(), &error), qPrintable(error)); }));

    rig.CheckEnd(TJobKind::Flash, result, last, box);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.Codes(), codes);
    int whole = 0;
    for (const auto &block : data)
        whole += rig.dev.state.Firmware().Read(block.first, uint32_t(block.second.size())) == block.second;
    QCOMPARE(whole, written);
    QCOMPARE(rig.dev.state.ExecutionPoint().has_value(), entry);
    // The earlier line must appear before the last time the final line was shown.
    if (!before.isEmpty()) {
        const qsizetype at = rig.statuses.indexOf(before);
        QVERIFY2(at >= 0 && at < rig.statuses.lastIndexOf(rig.ended.first().at(2).toString()),
                 qPrintable(rig.statuses.join(u'|')));
    }
}

// The journal's record of each kind of job: written at the start (a job
// under way), completed at the end with the device, the file and its hash,
// the backup kept and the result with the last line.
void TstDeviceJobs::recordOfEachJob_data()
{
    // type is the device type string the record carries: "zmt" for reads and writes, empty for the
    // rest of this table.
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("backup");

    QTest::addRow("read") << "read" << QStringList{} << "read" << "zmt" << "ok" << false << false;
    QTest::addRow("write of a file") << "write" << QStringList{} << "write" << "zmt" << "ok" << true << true;
    QTest::addRow("restore of a backup") << "restore" << QStringList{} << "restore" << "" << "ok" << true << true;
    QTest::addRow("backup") << "backup" << QStringList{} << "backup" << "" << "ok" << false << true;
    QTest::addRow("flash from a file") << "flash" << QStringList{} << "flash" << "" << "ok" << true << false;
    // The set was kept before the device went silent.
    QTest::addRow("write, device unplugged midway") << "write" << QStringList{"unplug 7#2"} << "write" << "zmt"
                                                    << "failed" << true << true;
    // A flash cancelled in its first chunk records the firmware file and no backup.
    QTest::addRow("flash cancelled") << "flash" << QStringList{"cancel 1#1"} << "flash" << "" << "cancelled" << true
                                     << false;
}

void TstDeviceJobs::recordOfEachJob()
{
    QFETCH(QString, job);
    QFETCH(QStringList, faults);
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, result);
    QFETCH(bool, file);
    QFETCH(bool, backup);

    const bool flash = job == QLatin1String("flash");
    // A backup runs in read mode too; only a plain write or restore uses write mode.
    const bool read = job == QLatin1String("read") || job == QLatin1String("backup");
    JobRig rig(flash ? dtNone : dtZMT, flash ? pmFirmware : read ? pmReadConfig : pmWriteConfig, kDocument);
    rig.dev.state.StoreConfigText(kStoredSet);
    rig.Apply(faults);
    // The program name given here must come back in the record.
    TJournal journal(rig.home.filePath(QStringLiteral("journal.sqlite")), QStringLiteral("configurator"),
                     QStringLiteral("1.0.0.0"));
    journal.Open();
    // The recorder follows the controller's job signals and writes the record to the journal.
    TJobRecorder recorder(*rig.ctl, journal);
    // What another program reads from the journal while the job runs.
    QList<TJournalRecord> atStart;
    // Reads the journal while JobStarted is being handled, so a record of the job must already be
    // there.
    QObject::connect(rig.ctl.get(), &TProgrammerController::JobStarted, [&] {
        QString error;
        QVERIFY(journal.Records({}, &atStart, &error));
    });

    QString path;
    QByteArray bytes;
    if (flash) {
        FirmwareBuilder fw;
        const QByteArray a(1500, '\x5A'), b(600, '\x33');
        fw.blocks.push_back({0x1000, a, FirmwareBuilder::BlockChecksum(a)});
        fw.blocks.push_back({0x8000, b, FirmwareBuilder::BlockChecksum(b)});
        bytes = fw.Build();
        path = rig.home.filePath(QStringLiteral("demo.vff"));
    } else if (job == QLatin1String("restore")) {
        // The bytes written to path differ from kDocument. The record's hash must be of the file's
        // bytes, not of the document sent.
        bytes = "restored set as a file";
        path = rig.home.filePath(QStringLiteral("backup.vr5"));
        rig.ctl->SetReplaceWholeSet(true);
        rig.ctl->SetDocument(kDocument, path);
        rig.prompt.answers = {true};
    } else if (job == QLatin1String("write")) {
        // What the caller read from the file, as the command line tool does.
        bytes = "the document's file";
        // For a write the source is given directly, as read by the caller, so this path need not
        // exist.
        path = QStringLiteral("/somewhere/site.vr5");
        recorder.SetSource(path, bytes);
    }
    // Flash loads its file from disk and restore records one, so both need the file written first.
    if (flash || job == QLatin1String("restore")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QVERIFY(rig.SetUp());
    QVERIFY(rig.Run([&] {
        if (flash)
            QVERIFY(rig.ctl->LoadFirmwareFile(path, nullptr));
        else if (job == QLatin1String("backup"))
            rig.ctl->RunBackup();
        else
            rig.ctl->RunTransfer();
    }));

    // At the start there is one record, marked Running.
    QCOMPARE(atStart.size(), 1);
    QCOMPARE(atStart.first().result, TJournalResult::Running);
    QList<TJournalRecord> records;
    QString error;
    QVERIFY(journal.Records({}, &records, &error));
    QCOMPARE(records.size(), 1);
    const TJournalRecord &r = records.first();
    // The final record has the same id: the start record was completed, not a second one added.
    QCOMPARE(r.id, atStart.first().id);
    QCOMPARE(JournalKindName(r.kind), kind);
    QCOMPARE(r.deviceType, type);
    QCOMPARE(JournalResultName(r.result), result);
    QCOMPARE(r.port, QStringLiteral("ttyMEM0"));
    QCOMPARE(r.serial, QStringLiteral("SIM00001"));
    // File and hash appear only for jobs that used a file; the path is stored absolute.
    QCOMPARE(r.file, file ? QFileInfo(path).absoluteFilePath() : QString());
    QCOMPARE(r.fileSha256, file ? Sha256Hex(bytes) : QString());
    QCOMPARE(r.backup, rig.ctl->BackupPath());
    QCOMPARE(!r.backup.isEmpty(), backup);
    if (backup)
        QVERIFY(QFileInfo::exists(r.backup));
    // The record's message is the job's last line.
    QCOMPARE(r.message, rig.ended.first().at(2).toString());
    QVERIFY(r.ended.isValid() && r.ended >= r.started);
    QCOMPARE(r.program, QStringLiteral("configurator"));
    // The recorder's own copy equals what the journal holds.
    QVERIFY(*recorder.Record() == r);
}

// serials lists the records already in the journal, oldest first; told says whether a last-work
// line must appear.
void TstDeviceJobs::lastWorkToldOnConnect_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("serials");   // of the records already there, oldest first
    QTest::addColumn<bool>("told");

    // A read is set up before the serial number comes; a write after it.
    for (const int mode : {int(pmReadConfig), int(pmWriteConfig)}) {
        const char *name = mode == pmReadConfig ? "read" : "write";
        QTest::addRow("%s, empty journal", name) << mode << QStringList{} << false;
        QTest::addRow("%s, only another device", name) << mode << QStringList{"SIM00002"} << false;
        // The newest record of SIM00001 is the second one, a write, even though a later record
        // belongs to another device.
        QTest::addRow("%s, the newest of this device", name)
            << mode << QStringList{"SIM00001", "SIM00001", "SIM00002"} << true;
    }
}

// After the connection has been set up, the engineer reads what was last
// done with the device, once, after the line saying it is connected.
void TstDeviceJobs::lastWorkToldOnConnect()
{
    QFETCH(int, mode);
    QFETCH(QStringList, serials);
    QFETCH(bool, told);

    JobRig rig(dtZMT, TProgrammerMode(mode), kDocument);
    TJournal journal(rig.home.filePath(QStringLiteral("journal.sqlite")), QStringLiteral("vrs5ctl"),
                     QStringLiteral("1.0.0.0"));
    journal.Open();
    // Each record starts a day after the one before, so the index order is also time order.
    const QDateTime start(QDate(2026, 12, 12), QTime(11, 3), Qt::UTC);
    TJournalRecord newest;
    for (qsizetype i = 0; i < serials.size(); ++i) {
        // Only the first record is a read, so a told line always names a write.
        TJournalRecord r = journal.NewRecord(i == 0 ? TJournalKind::Read : TJournalKind::Write);
        r.started = start.addDays(i);
        r.ended = r.started.addSecs(30);
        r.serial = serials.at(i);
        r.result = TJournalResult::Ok;
        journal.Put(r);
        // Ends holding the last record of SIM00001, which is the line expected.
        if (r.serial == QLatin1String("SIM00001"))
            newest = r;
    }
    TJobRecorder recorder(*rig.ctl, journal);
    QStringList lines;
    // Lines are also added to statuses, so the check below sees where they fall among the
    // connection's own lines.
    QObject::connect(&recorder, &TJobRecorder::LastWork, [&](const QString &line) {
        lines << line;
        rig.statuses << line;
    });
    QVERIFY(rig.SetUp());
    // Waits past set-up, so a line sent late would still be counted.
    QTest::qWait(100);

    // Either exactly one line built by LastWorkLine from that record, or none at all.
    QCOMPARE(lines, told ? QStringList{LastWorkLine(newest)} : QStringList{});
    if (told) {
        QVERIFY2(lines.first().startsWith(QStringLiteral("Последняя работа с устройством: запись конфигурации ")),
                 qPrintable(lines.first()));
        // Nothing the connection says comes after it.
        QCOMPARE(rig.statuses.last(), lines.first());
    }
}

// A write's merge belongs to that write: the next one, finding nothing it
// can read, writes the document alone as its question says, not the set
// the earlier write merged from what the device held then.
void TstDeviceJobs::secondWriteSendsTheDocumentNotAnEarlierMerge()
{
    JobRig rig(dtZMT, pmWriteConfig, kDocument);
    rig.dev.state.StoreConfigText(kStoredSet);
    // The first write finds a sound set and asks nothing; this yes answers the second write's
    // question.
    rig.prompt.answers = {true};
    QVERIFY(rig.SetUp());
    QVERIFY(rig.Run([&] { rig.ctl->RunTransfer(); }));
    // The first write left the merge of the stored set and the document.
    QCOMPARE(rig.dev.state.InspectConfig().text, kMerged);

    // With the set erased the second write cannot read; ended is cleared so Run waits for this
    // job's end.
    rig.dev.state.EraseConfig();
    rig.ended.clear();
    QVERIFY(rig.Run([&] { rig.ctl->RunTransfer(); }));
    QCOMPARE(rig.ended.first().at(1).value<TJobResult>(), TJobResult::Ok);
    QCOMPARE(rig.prompt.questions.size(), 1);
    // The device holds the document alone, not kMerged from the earlier write.
    QCOMPARE(rig.dev.state.InspectConfig().text, kDocument);
}

QTEST_MAIN(TstDeviceJobs)
#include "tst_device_jobs.moc"
