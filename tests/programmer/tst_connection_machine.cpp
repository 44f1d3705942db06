// The programmer connection's state table, driven through a real controller
// over an in-memory line: every event in every state, and the timer that
// only the current state may own.
#include "../support/frame_bytes.h"
#include "support/scripted_prompt.h"

#include "link/frame.h"
#include "link/memory_provider.h"
#include "programmer/programmer_controller.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vrs;

Q_DECLARE_METATYPE(vrs::ConnState)
Q_DECLARE_METATYPE(vrs::ConnEvent)

namespace {

using S = ConnState;
using E = ConnEvent;

const QByteArray kReady = Frame(0);

// How the scripted device answers the set-up and the job's first request.
enum class PacketSize { Answered, Short, Silent };

// A write-mode controller over a scripted in-memory device.  Timed steps are
// long, so that a state holds until the test moves it on.
struct Rig {
    ScriptedPrompt prompt;
    std::shared_ptr<TMemoryLine> line = std::make_shared<TMemoryLine>();
    std::unique_ptr<ProgrammerController> ctl;
    PacketSize packetSize = PacketSize::Answered;

    Rig()
    {
        ctl = std::make_unique<ProgrammerController>(dtZMT, pmWriteConfig, R"({"whmeter":{}})", &prompt,
                                                     line->Factory());
        ProgrammerController::Timing timing;
        timing.connectTries = 3;
        timing.connectDelayMs = 60000;
        timing.loaderRetryMs = 60000;
        timing.jobDelayMs = 60000;
        ctl->SetTiming(timing);
        ctl->SetPortName(QStringLiteral("ttyMEM0"));
        ctl->Collector().SetSendDelay(0);
        ctl->Collector().SetAnswerTimeoutScale(1000);
        line->onSend = [this](const QByteArray &request) { Answer(request); };
    }

    void Answer(const QByteArray &request)
    {
        switch (uint8_t(request.at(8))) {
        case 6:
            line->Post(Frame(6, QByteArray("SIM\0", 4)) + kReady);
            break;
        case 3:
            if (packetSize == PacketSize::Answered)
                line->Post(Frame(3, QByteArray("\x00\x04\x00\x00", 4)) + kReady);
            else if (packetSize == PacketSize::Short)
                line->Post(Frame(3, QByteArray(1, '\0')) + kReady);
            break;
        default:
            break;   // the job's requests stay unanswered: it keeps running
        }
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
            line->Refuse(QStringLiteral("занят"));
            ctl->Connect();
            Settle();
            break;
        case S::Listening:
            ctl->Connect();
            Settle();
            break;
        case S::SettingUp:
            packetSize = PacketSize::Silent;
            Reach(S::Listening);
            line->Deliver(kReady);
            Settle();
            break;
        case S::LoaderDrop:
            packetSize = PacketSize::Short;
            Reach(S::Listening);
            line->Deliver(kReady);
            Settle();
            break;
        case S::LoaderWait:
            Reach(S::LoaderDrop);
            ctl->Dispatch(E::Timer);
            break;
        case S::Ready:
            Reach(S::Listening);
            line->Deliver(kReady);
            Settle();
            break;
        case S::Running:
            Reach(S::Ready);
            ctl->RunTransfer();
            break;
        }
        return ctl->State() == state;
    }
};

// The states that keep a timer running while they last.
bool OwnsTimer(S state)
{
    return state == S::Opening || state == S::AttemptPause || state == S::LoaderDrop || state == S::LoaderWait;
}

} // namespace

class TstConnectionMachine : public QObject {
    Q_OBJECT
private slots:
    void everyEventInEveryState_data();
    void everyEventInEveryState();
    void staleTimerCannotAct();
    void lostLineDuringAJobFailsItAndShowsWhatWasNotWritten();
};

void TstConnectionMachine::everyEventInEveryState_data()
{
    QTest::addColumn<S>("state");
    QTest::addColumn<E>("event");
    QTest::addColumn<S>("next");

    // Row: the state an event leaves the connection in, per event in the
    // order Connect, Disconnect, Timer, LinkUp, LinkLost, SetUpDone,
    // SetUpFailed, JobStart, JobEnd.
    const struct {
        S state;
        S next[kConnEventCount];
    } rows[] = {
        {S::Idle, {S::Opening, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle, S::Idle}},
        {S::Opening, {S::Opening, S::Idle, S::Listening, S::SettingUp, S::Opening, S::Opening, S::Opening,
                      S::Opening, S::Opening}},
        {S::AttemptPause, {S::AttemptPause, S::Idle, S::Opening, S::AttemptPause, S::AttemptPause,
                           S::AttemptPause, S::AttemptPause, S::AttemptPause, S::AttemptPause}},
        {S::Listening, {S::Listening, S::Idle, S::Listening, S::SettingUp, S::Idle, S::Listening, S::Listening,
                        S::Listening, S::Listening}},
        {S::SettingUp, {S::SettingUp, S::Idle, S::SettingUp, S::SettingUp, S::Idle, S::Ready, S::LoaderDrop,
                        S::SettingUp, S::SettingUp}},
        {S::LoaderDrop, {S::LoaderDrop, S::Idle, S::LoaderWait, S::LoaderDrop, S::LoaderDrop, S::LoaderDrop,
                         S::LoaderDrop, S::LoaderDrop, S::LoaderDrop}},
        {S::LoaderWait, {S::LoaderWait, S::Idle, S::Opening, S::LoaderWait, S::LoaderWait, S::LoaderWait,
                         S::LoaderWait, S::LoaderWait, S::LoaderWait}},
        {S::Ready, {S::Ready, S::Idle, S::Ready, S::Ready, S::Idle, S::Ready, S::Ready, S::Running, S::Ready}},
        {S::Running, {S::Running, S::Idle, S::Running, S::Running, S::Idle, S::Running, S::Running, S::Running,
                      S::Ready}},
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
    // Only a state that has a timed step keeps the timer; Running only while
    // a job step waits.
    if (next != S::Running)
        QCOMPARE(rig.ctl->StateTimerActive(), OwnsTimer(next));
    // The buttons follow the state.
    QCOMPARE(rig.ctl->DisconnectEnabled(), next != S::Idle);
    if (next != S::Ready)
        QVERIFY(!rig.ctl->CommandEnabled());
}

// The fault seen in the field: a retry timer left from a failed set-up tore
// down the connection made after it.  A device that enters its loader only
// at the second packet-size query, with short real timers.
void TstConnectionMachine::staleTimerCannotAct()
{
    Rig rig;
    ProgrammerController::Timing timing;
    timing.connectTries = 5;
    timing.connectDelayMs = 100;
    timing.loaderRetryMs = 150;
    timing.jobDelayMs = 10;
    rig.ctl->SetTiming(timing);
    int queries = 0;
    rig.line->onSend = [&](const QByteArray &request) {
        if (uint8_t(request.at(8)) == 3 && ++queries == 1)
            return;   // not in its loader yet
        rig.Answer(request);
    };
    // A device greets every new connection with a ready frame.
    QObject::connect(rig.ctl.get(), &ProgrammerController::statusChanged, [&](const QString &text) {
        if (text == QStringLiteral("Подключение..."))
            rig.line->Post(kReady);
    });
    rig.ctl->Collector().SetAnswerTimeoutScale(1);
    QSignalSpy retries(rig.ctl.get(), &ProgrammerController::loaderRetryStarted);
    rig.ctl->Connect();
    QTRY_COMPARE_WITH_TIMEOUT(rig.ctl->State(), S::Ready, 5000);
    QCOMPARE(retries.size(), 1);
    QCOMPARE(queries, 2);
    rig.ctl->RunTransfer();
    QCOMPARE(rig.ctl->State(), S::Running);
    // Longer than every pause and retry of the set-up.
    QTest::qWait(600);
    QCOMPARE(rig.ctl->State(), S::Running);
    QVERIFY(rig.line->Connected());
    QCOMPARE(rig.line->connections.size(), 2);
}

// A port error while a write runs: the job fails at once, nothing more is
// sent, the error box says what was not written, the controls show a
// disconnected port.
void TstConnectionMachine::lostLineDuringAJobFailsItAndShowsWhatWasNotWritten()
{
    Rig rig;
    QVERIFY(rig.Reach(S::Running));
    QSignalSpy finished(rig.ctl.get(), &ProgrammerController::jobFinished);
    QSignalSpy lost(rig.ctl.get(), &ProgrammerController::linkLost);
    QStringList statuses;
    QObject::connect(rig.ctl.get(), &ProgrammerController::statusChanged,
                     [&](const QString &text) { statuses << text; });
    const qsizetype sent = rig.line->sent.size();

    rig.line->Fail(QStringLiteral("Input/output error"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(lost.size(), 1);
    QCOMPARE(rig.ctl->State(), S::Idle);
    QVERIFY(rig.ctl->ConnectEnabled());
    QVERIFY(!rig.ctl->DisconnectEnabled());
    QVERIFY2(statuses.contains(
                 QStringLiteral("Не удалось прочитать файл. Ошибка: связь с устройством потеряна (Чтение конфигурации).")),
             qPrintable(statuses.join('|')));
    // Nothing was asked: the question after a failed read is for a damaged
    // stored configuration, not for a device that is gone.
    QVERIFY(rig.prompt.questions.isEmpty());
    QTRY_COMPARE(rig.prompt.messages.size(), 1);
    QVERIFY2(rig.prompt.messages.first().startsWith(QStringLiteral("Конфигурация не записана в устройство.")),
             qPrintable(rig.prompt.messages.first()));
    QVERIFY(rig.prompt.messages.first().contains(QStringLiteral("связь с устройством потеряна")));
    QTest::qWait(50);
    QCOMPARE(rig.line->sent.size(), sent);
}

QTEST_MAIN(TstConnectionMachine)
#include "tst_connection_machine.moc"
