// The programmer connection's state table, driven through a real controller
// over an in-memory device: every event in every state, the outcomes that
// reach the table as events of their own, and the timer that only the
// current state may own.
#include "support/memory_device.h"
#include "support/scripted_prompt.h"

#include "programmer/programmer_controller.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrs;

Q_DECLARE_METATYPE(vrs::TConnState)
Q_DECLARE_METATYPE(vrs::TConnEvent)
Q_DECLARE_METATYPE(TMemoryDevice::Reply)

namespace {

using S = TConnState;
using E = TConnEvent;
using Reply = TMemoryDevice::Reply;

// A write-mode controller over an in-memory device whose set-up answers and
// job requests the test chooses.  Timed steps are long, so that a state
// holds until the test moves it on.
struct Rig {
    ScriptedPrompt prompt;
    TMemoryDevice dev;
    QTemporaryDir home;
    std::unique_ptr<TProgrammerController> ctl;
    Reply packetSize = Reply::Execute;
    Reply read = Reply::Silent;   // the job's read: by default it keeps running

    explicit Rig(TProgrammerMode mode = pmWriteConfig)
    {
        dev.state.SetSerial("SIM00001");
        dev.state.StoreConfigText(R"({"whmeter":{"w":1}})");
        dev.script = [this](uint8_t command, int) {
            switch (command) {
            case 6: return Reply::Execute;
            case 3: return packetSize;
            case 9: return read;
            default: return Reply::Silent;
            }
        };
        ctl = std::make_unique<TProgrammerController>(dtZMT, mode, R"({"whmeter":{}})", &prompt, dev.Factory());
        TProgrammerController::TTiming timing;
        timing.connectTries = 3;
        timing.connectDelayMs = 60000;
        timing.loaderRetryMs = 60000;
        timing.jobDelayMs = 60000;
        ctl->SetTiming(timing);
        ctl->SetPortName(QStringLiteral("ttyMEM0"));
        ctl->SetBackupStore(TBackupStore(home.filePath(QStringLiteral("backups"))));
        ctl->Collector().SetSendDelay(0);
        ctl->Collector().SetAnswerTimeoutScale(1000);
    }

    void Settle() { QTest::qWait(20); }

    // Drives the controller the way it goes in use into the given state.
    bool Reach(S state)
    {
        switch (state) {
        case S::Idle:
            return ctl->State() == S::Idle;
        case S::Opening:
            ctl->Connect();   // judged only once the event loop runs
            break;
        case S::AttemptPause:
            dev.line->Refuse(QStringLiteral("занят"));
            ctl->Connect();
            Settle();
            break;
        case S::Listening:
            ctl->Connect();
            Settle();
            break;
        case S::SettingUp:
            packetSize = Reply::Silent;
            Reach(S::Listening);
            dev.line->Deliver(Frame(0));
            Settle();
            break;
        case S::LoaderDrop:
            packetSize = Reply::Refuse;
            Reach(S::Listening);
            dev.line->Deliver(Frame(0));
            Settle();
            break;
        case S::LoaderWait:
            Reach(S::LoaderDrop);
            ctl->Dispatch(E::Timer);
            break;
        case S::Ready:
            Reach(S::Listening);
            dev.line->Deliver(Frame(0));
            Settle();
            break;
        case S::Running:
            Reach(S::Ready);
            ctl->RunTransfer();
            break;
        case S::Paused:
            // The stored set is read; the check of it waits for the timer.
            read = Reply::Execute;
            Reach(S::Running);
            Settle();
            break;
        }
        return ctl->State() == state;
    }
};

// The states that keep a timer running while they last.
bool OwnsTimer(S state)
{
    return state == S::Opening || state == S::AttemptPause || state == S::LoaderDrop || state == S::LoaderWait
        || state == S::Paused;
}

} // namespace

class TstConnectionMachine : public QObject {
    Q_OBJECT
private slots:
    void everyEventInEveryState_data();
    void everyEventInEveryState();
    void linkGoingDownInEveryState_data();
    void linkGoingDownInEveryState();
    void attemptOutcomes_data();
    void attemptOutcomes();
    void setUpOutcomes_data();
    void setUpOutcomes();
    void staleTimerCannotAct();
    void lostLineDuringAJobFailsItAndShowsWhatWasNotWritten();
};

void TstConnectionMachine::everyEventInEveryState_data()
{
    QTest::addColumn<S>("state");
    QTest::addColumn<E>("event");
    QTest::addColumn<S>("next");

    // Row: the state an event leaves the connection in, per event in the
    // order of TConnEvent: Connect, Disconnect, Timer, AttemptOpen,
    // AttemptRefused, AttemptsUsedUp, LinkUp, LinkClosing, LinkDown,
    // SetUpDone, SetUpFailed, JobStart, JobPause, Cancel, JobEnd.  Where an
    // action tells an outcome as an event, the state that event leads to.
    const struct {
        S state;
        S next[kConnEventCount];
    } rows[] = {
        {S::Idle, {S::Opening, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle,
                   S::Idle, S::Idle, S::Idle, S::Idle, S::Idle}},
        // The rig's port opens: the judged attempt is AttemptOpen.
        {S::Opening, {S::Opening, S::Idle, S::Listening, S::Listening, S::AttemptPause, S::Idle, S::SettingUp,
                      S::Opening, S::Opening, S::Opening, S::Opening, S::Opening, S::Opening, S::Opening,
                      S::Opening}},
        {S::AttemptPause, {S::AttemptPause, S::Idle, S::Opening, S::AttemptPause, S::AttemptPause, S::AttemptPause,
                           S::AttemptPause, S::AttemptPause, S::AttemptPause, S::AttemptPause, S::AttemptPause,
                           S::AttemptPause, S::AttemptPause, S::AttemptPause, S::AttemptPause}},
        {S::Listening, {S::Listening, S::Idle, S::Listening, S::Listening, S::Listening, S::Listening, S::SettingUp,
                        S::Listening, S::Idle, S::Listening, S::Listening, S::Listening, S::Listening, S::Listening,
                        S::Listening}},
        {S::SettingUp, {S::SettingUp, S::Idle, S::SettingUp, S::SettingUp, S::SettingUp, S::SettingUp, S::SettingUp,
                        S::SettingUp, S::Idle, S::Ready, S::LoaderDrop, S::SettingUp, S::SettingUp, S::SettingUp,
                        S::SettingUp}},
        {S::LoaderDrop, {S::LoaderDrop, S::Idle, S::LoaderWait, S::LoaderDrop, S::LoaderDrop, S::LoaderDrop,
                         S::LoaderDrop, S::LoaderDrop, S::LoaderDrop, S::LoaderDrop, S::LoaderDrop, S::LoaderDrop,
                         S::LoaderDrop, S::LoaderDrop, S::LoaderDrop}},
        {S::LoaderWait, {S::LoaderWait, S::Idle, S::Opening, S::LoaderWait, S::LoaderWait, S::LoaderWait,
                         S::LoaderWait, S::LoaderWait, S::LoaderWait, S::LoaderWait, S::LoaderWait, S::LoaderWait,
                         S::LoaderWait, S::LoaderWait, S::LoaderWait}},
        {S::Ready, {S::Ready, S::Idle, S::Ready, S::Ready, S::Ready, S::Ready, S::Ready, S::Ready, S::Idle, S::Ready,
                    S::Ready, S::Running, S::Ready, S::Ready, S::Ready}},
        {S::Running, {S::Running, S::Idle, S::Running, S::Running, S::Running, S::Running, S::Running, S::Running,
                      S::Idle, S::Running, S::Running, S::Running, S::Paused, S::Running, S::Ready}},
        // The waiting step is the check of the image read; run, it queues
        // the write, which the rig leaves unanswered.  A cancel drops it and
        // the job ends.
        {S::Paused, {S::Paused, S::Idle, S::Running, S::Paused, S::Paused, S::Paused, S::Paused, S::Paused,
                     S::Idle, S::Paused, S::Paused, S::Paused, S::Paused, S::Ready, S::Ready}},
    };
    for (const auto &row : rows) {
        for (int e = 0; e < kConnEventCount; ++e)
            QTest::addRow("%s/%s", ConnStateName(row.state), ConnEventName(E(e)))
                << row.state << E(e) << row.next[e];
    }
}

void TstConnectionMachine::everyEventInEveryState()
{
    QFETCH(S, state);
    QFETCH(E, event);
    QFETCH(S, next);
    Rig rig;
    QVERIFY2(rig.Reach(state), ConnStateName(rig.ctl->State()));
    QCOMPARE(rig.ctl->StateTimerActive(), OwnsTimer(state));

    rig.ctl->Dispatch(event);
    QCOMPARE(rig.ctl->State(), next);
    // Only a state that has a timed step keeps the timer.
    QCOMPARE(rig.ctl->StateTimerActive(), OwnsTimer(next));
    // The buttons follow the state.
    QCOMPARE(rig.ctl->DisconnectEnabled(), next != S::Idle);
    if (next != S::Ready)
        QVERIFY(!rig.ctl->CommandEnabled());
    if (next != S::Running && next != S::Paused)
        QVERIFY(!rig.ctl->CancelEnabled());
}

// Whether the link's going is ours or a loss depends on the state alone:
// ours clears the serial number and says so; a loss ends a job and makes
// the link anew.
void TstConnectionMachine::linkGoingDownInEveryState_data()
{
    QTest::addColumn<S>("state");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<S>("next");
    QTest::addColumn<bool>("lost");

    const QStringList ours{QStringLiteral("Отключение..."), QStringLiteral("Отключено.")};
    const QStringList reconnecting{QStringLiteral("Переподключение...")};
    QTest::addRow("Idle") << S::Idle << ours << S::Idle << false;
    QTest::addRow("Opening") << S::Opening << ours << S::Opening << false;
    QTest::addRow("AttemptPause") << S::AttemptPause << ours << S::AttemptPause << false;
    QTest::addRow("Listening") << S::Listening << reconnecting << S::Idle << true;
    QTest::addRow("SettingUp") << S::SettingUp << reconnecting << S::Idle << true;
    // The link is closed on the timer anyway.
    QTest::addRow("LoaderDrop") << S::LoaderDrop << reconnecting << S::LoaderDrop << false;
    QTest::addRow("LoaderWait") << S::LoaderWait << ours << S::LoaderWait << false;
    QTest::addRow("Ready") << S::Ready << reconnecting << S::Idle << true;
    QTest::addRow("Running") << S::Running << reconnecting << S::Idle << true;
    QTest::addRow("Paused") << S::Paused << reconnecting << S::Idle << true;
}

void TstConnectionMachine::linkGoingDownInEveryState()
{
    QFETCH(S, state);
    QFETCH(QStringList, lines);
    QFETCH(S, next);
    QFETCH(bool, lost);
    QStringList statuses;   // outlives the controller, which reports while it closes
    Rig rig;
    QVERIFY2(rig.Reach(state), ConnStateName(rig.ctl->State()));
    connect(rig.ctl.get(), &TProgrammerController::StatusChanged, this, [&](const QString &t) { statuses << t; });
    QSignalSpy lostSpy(rig.ctl.get(), &TProgrammerController::LinkLost);
    QSignalSpy ended(rig.ctl.get(), &TProgrammerController::JobEndedWith);
    const bool jobRunning = rig.ctl->JobRunning();

    rig.ctl->Dispatch(E::LinkClosing);
    rig.ctl->Dispatch(E::LinkDown);
    QCOMPARE(statuses, lines);
    QCOMPARE(rig.ctl->State(), next);
    QCOMPARE(lostSpy.size(), lost ? 1 : 0);
    // (Listening: the serial number has not been asked for yet.)
    QCOMPARE(rig.ctl->SerialNumber().isEmpty(), lines.size() == 2 || state == S::Listening);
    // A job under way ends once, as failed.
    QCOMPARE(ended.size(), jobRunning ? 1 : 0);
    if (jobRunning)
        QCOMPARE(ended.first().at(1).value<TJobResult>(), TJobResult::Failed);
}

// Judging an attempt is an event of its own: the port open, refused with
// attempts left, or refused for the last time.
void TstConnectionMachine::attemptOutcomes_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("tries");
    QTest::addColumn<S>("next");
    QTest::addColumn<bool>("failed");

    QTest::addRow("open") << false << 1 << S::Listening << false;
    QTest::addRow("refused, attempts left") << true << 2 << S::AttemptPause << false;
    QTest::addRow("refused, last attempt") << true << 1 << S::Idle << true;
}

void TstConnectionMachine::attemptOutcomes()
{
    QFETCH(bool, refused);
    QFETCH(int, tries);
    QFETCH(S, next);
    QFETCH(bool, failed);
    Rig rig;
    TProgrammerController::TTiming timing = rig.ctl->GetTiming();
    timing.connectTries = tries;
    rig.ctl->SetTiming(timing);
    if (refused)
        rig.dev.line->Refuse(QStringLiteral("занят"));
    QSignalSpy connectFailed(rig.ctl.get(), &TProgrammerController::ConnectFailed);
    rig.ctl->Connect();
    QCOMPARE(rig.ctl->State(), S::Opening);
    rig.Settle();
    QCOMPARE(rig.ctl->State(), next);
    QCOMPARE(connectFailed.size(), failed ? 1 : 0);
    QCOMPARE(rig.ctl->ConnectEnabled(), failed);
}

// The set-up ends in an event: the packet size answer, at once in read mode
// (which asks for none), or its failure.
void TstConnectionMachine::setUpOutcomes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Reply>("packetSize");
    QTest::addColumn<S>("next");
    QTest::addColumn<QString>("codes");

    QTest::addRow("read mode asks for no packet size") << int(pmReadConfig) << Reply::Silent << S::Ready << "6";
    QTest::addRow("packet size answered") << int(pmWriteConfig) << Reply::Execute << S::Ready << "6 3";
    QTest::addRow("packet size refused") << int(pmWriteConfig) << Reply::Refuse << S::LoaderDrop << "6 3";
}

void TstConnectionMachine::setUpOutcomes()
{
    QFETCH(int, mode);
    QFETCH(Reply, packetSize);
    QFETCH(S, next);
    QFETCH(QString, codes);
    Rig rig{TProgrammerMode(mode)};
    rig.packetSize = packetSize;
    QSignalSpy retry(rig.ctl.get(), &TProgrammerController::LoaderRetryStarted);
    QVERIFY(rig.Reach(S::Listening));
    rig.dev.line->Deliver(Frame(0));
    rig.Settle();
    QCOMPARE(rig.ctl->State(), next);
    QCOMPARE(retry.size(), next == S::LoaderDrop ? 1 : 0);
    QStringList sent;
    for (int c : rig.dev.answered)
        sent << QString::number(c);
    QCOMPARE(sent.join(u' '), codes);
    if (next == S::Ready)
        QCOMPARE(rig.ctl->Collector().MaxPacketSize(), 1024u);
}

// The fault seen in the field: a retry timer left from a failed set-up tore
// down the connection made after it.  A device that enters its loader only
// at the second packet-size query, with short real timers.
void TstConnectionMachine::staleTimerCannotAct()
{
    Rig rig;
    TProgrammerController::TTiming timing;
    timing.connectTries = 5;
    timing.connectDelayMs = 100;
    timing.loaderRetryMs = 150;
    timing.jobDelayMs = 10;
    rig.ctl->SetTiming(timing);
    // Not in its loader yet at the first query.
    rig.dev.script = [](uint8_t command, int number) {
        return command == 3 && number == 1 ? Reply::Silent : command == 9 ? Reply::Silent : Reply::Execute;
    };
    // A device greets every new connection with a ready frame.
    QObject::connect(rig.ctl.get(), &TProgrammerController::StatusChanged, [&](const QString &text) {
        if (text == QStringLiteral("Подключение..."))
            rig.dev.Greet();
    });
    rig.ctl->Collector().SetAnswerTimeoutScale(1);
    QSignalSpy retries(rig.ctl.get(), &TProgrammerController::LoaderRetryStarted);
    rig.ctl->Connect();
    QTRY_COMPARE_WITH_TIMEOUT(rig.ctl->State(), S::Ready, 5000);
    QCOMPARE(retries.size(), 1);
    QCOMPARE(rig.dev.answered.count(3), 1);
    rig.ctl->RunTransfer();
    QCOMPARE(rig.ctl->State(), S::Running);
    // Longer than every pause and retry of the set-up.
    QTest::qWait(600);
    QCOMPARE(rig.ctl->State(), S::Running);
    QVERIFY(rig.dev.line->Connected());
    QCOMPARE(rig.dev.line->connections.size(), 2);
}

// A port error while a write runs: the job fails at once, nothing more is
// sent, the error box says what was not written, the controls show a
// disconnected port.
void TstConnectionMachine::lostLineDuringAJobFailsItAndShowsWhatWasNotWritten()
{
    Rig rig;
    QVERIFY(rig.Reach(S::Running));
    QSignalSpy finished(rig.ctl.get(), &TProgrammerController::JobFinished);
    QSignalSpy ended(rig.ctl.get(), &TProgrammerController::JobEndedWith);
    QSignalSpy lost(rig.ctl.get(), &TProgrammerController::LinkLost);
    QStringList statuses;
    QObject::connect(rig.ctl.get(), &TProgrammerController::StatusChanged,
                     [&](const QString &text) { statuses << text; });
    const qsizetype sent = rig.dev.line->sent.size();

    rig.dev.line->Fail(QStringLiteral("Input/output error"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(lost.size(), 1);
    QCOMPARE(rig.ctl->State(), S::Idle);
    QVERIFY(rig.ctl->ConnectEnabled());
    QVERIFY(!rig.ctl->DisconnectEnabled());
    const QString readFailed =
        QStringLiteral("Не удалось прочитать файл. Ошибка: связь с устройством потеряна (Чтение конфигурации).");
    QVERIFY2(statuses.contains(readFailed), qPrintable(statuses.join('|')));
    // The job's last line is its own, not the connection's that followed.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(1).value<TJobResult>(), TJobResult::Failed);
    QCOMPARE(ended.first().at(2).toString(), readFailed);
    // Nothing was asked: the question after a failed read is for a damaged
    // stored configuration, not for a device that is gone.
    QVERIFY(rig.prompt.questions.isEmpty());
    QTRY_COMPARE(rig.prompt.messages.size(), 1);
    QVERIFY2(rig.prompt.messages.first().startsWith(QStringLiteral("Конфигурация не записана в устройство.")),
             qPrintable(rig.prompt.messages.first()));
    QVERIFY(rig.prompt.messages.first().contains(QStringLiteral("связь с устройством потеряна")));
    QTest::qWait(50);
    QCOMPARE(rig.dev.line->sent.size(), sent);
}

QTEST_MAIN(TstConnectionMachine)
#include "tst_connection_machine.moc"
