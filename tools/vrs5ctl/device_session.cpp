#include "device_session.h"

#include "command.h"
#include "interrupt_guard.h"

#include "appsettings/settings.h"
#include "appsettings/settings_error.h"
#include "config/json.h"
#include "programmer/port_discovery.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace vrs::ctl {

namespace {

// A device in its loader sends a ready frame every few tens of
// milliseconds; this long a quiet spell while connecting means nothing
// is listening on the other end.
constexpr int kConnectSilenceMs = 10000;
// How long an interrupted job is given to stop at a chunk boundary: a chunk
// and its answer at the slowest line rate, with room to spare.
constexpr int kCancelWaitMs = 10000;

// Lines of the flows that say what went wrong, for the summary of a run
// that failed without a reason of its own.
bool IsErrorLine(const QString &text)
{
    return text.contains(QStringLiteral("Ошибка")) || text.startsWith(QStringLiteral("Не удалось"))
        || text.startsWith(QStringLiteral("Нет "));
}

} // namespace

TDeviceSession::TDeviceSession(const TDeviceArgs &args, const QString &port, TDeviceType type,
                             TProgrammerMode mode, const QByteArray &document, std::unique_ptr<Console> console)
    : FAlone(!console)
    , FConsole(console ? std::move(console) : std::make_unique<TStderrConsole>())
    , FPrompt(args.answer, *FConsole, FAlone)
    , FCtl(std::make_unique<TProgrammerController>(type, mode, document, &FPrompt))
    , FRecorder(std::make_unique<TJobRecorder>(*FCtl, ProcessJournal(args.journalServer)))
    , FJournalConsole(std::make_unique<TJournalConsole>(*FConsole))
    , FPort(port)
{
    int delayMs = 0;
    ConnectionSettings(args, &FTries, &delayMs);
    TProgrammerController::TTiming timing;
    timing.connectTries = FTries;
    timing.connectDelayMs = delayMs;
    FCtl->SetTiming(timing);
    FCtl->SetPortName(port);

    FSilence.setSingleShot(true);
    FSilence.setInterval(qMax(kConnectSilenceMs, FTries * delayMs + kConnectSilenceMs));
    connect(&FSilence, &QTimer::timeout, this, [this] {
        Finish(false, QStringLiteral("Устройство на порту «%1» не отвечает.").arg(FPort));
    });

    connect(FCtl.get(), &TProgrammerController::StatusChanged, this, &TDeviceSession::OnStatus);
    connect(FCtl.get(), &TProgrammerController::ProgressChanged, this,
            [this](int mn, int pos, int mx) { FConsole->Progress(mn, pos, mx); });
    connect(FCtl.get(), &TProgrammerController::SerialNumberChanged, this, [this](const QString &serial) {
        if (!serial.isEmpty())
            FSerial = serial;
    });
    connect(FCtl.get(), &TProgrammerController::ControlsChanged, this, &TDeviceSession::OnControls);
    connect(FCtl.get(), &TProgrammerController::ConnectFailed, this, [this] {
        // The link's own line says why the port did not open.
        FDetail = FLastError;
        Finish(false, QStringLiteral("Не удалось подключиться к порту «%1».").arg(FPort));
    });
    connect(FCtl.get(), &TProgrammerController::LoaderRetryStarted, this, [this] {
        if (++FLoaderRetries > FTries)
            Finish(false, QStringLiteral("Устройство не ответило на запрос размера пакета (попыток: %1): "
                                         "возможно, оно не в режиме загрузчика.")
                              .arg(FTries));
    });
    connect(FCtl.get(), &TProgrammerController::JobEndedWith, this,
            [this](TJobKind, TJobResult result, const QString &last) {
                if (result == TJobResult::Failed)
                    FJobLast = last;
            });
    connect(FCtl.get(), &TProgrammerController::JobFinished, this, [this](bool success) {
        // The collector prints its line for the task after the handler that
        // ended the job has returned, and a failed job's error box (what was
        // not written) follows from the event loop; the run ends after both.
        if (FPhase != Phase::Job)
            return;
        QTimer::singleShot(0, this, [this, success] {
            QTimer::singleShot(0, this, [this, success] {
                Finish(success && !FInterrupted, FInterrupted ? QStringLiteral("Прервано.") : QString());
            });
        });
    });
    // A line of its own that scripts can pick out.
    connect(FCtl.get(), &TProgrammerController::BackupSaved, this,
            [this](const QString &path) { FConsole->Line(QStringLiteral("backup: ") + path); });
}

TDeviceSession::~TDeviceSession()
{
    // The recorder hears a job broken off by the disconnection.
    FCtl.reset();
    FConsole->ClearProgress();
}

void TDeviceSession::Start(const Job &job)
{
    FJob = job;
    FPhase = Phase::Connecting;
    QTimer::singleShot(0, this, [this] {
        if (FPhase != Phase::Connecting)
            return;
        FSilence.start();
        FCtl->Connect();
    });
}

bool TDeviceSession::Run(const Job &job)
{
    QEventLoop loop;
    connect(this, &TDeviceSession::Finished, &loop, &QEventLoop::quit);
    TInterruptGuard interrupt([this] { Interrupted(); });
    Start(job);
    if (FPhase != Phase::Done)
        loop.exec();
    FConsole->ClearProgress();
    if (!FReason.isEmpty())
        Fail(FReason);
    return FSuccess;
}

void TDeviceSession::Finish(bool success, const QString &reason)
{
    if (FPhase == Phase::Done)
        return;
    FPhase = Phase::Done;
    FSilence.stop();
    FSuccess = success;
    FReason = reason;
    FCtl->Disconnect();
    FConsole->ClearProgress();
    // A run on its own prints its reason as the program's last word; among
    // several the reason belongs with the port's other lines.
    if (!FAlone && !FReason.isEmpty())
        FConsole->Line(FReason);
    emit Finished(FSuccess);
}

QString TDeviceSession::FailureReason() const
{
    if (!FReason.isEmpty())
        return FDetail.isEmpty() ? FReason : FReason + QLatin1Char(' ') + FDetail;
    if (!FPrompt.LastError().isEmpty())
        return FPrompt.LastError();
    if (!FLastError.isEmpty())
        return FLastError;
    if (!FJobLast.isEmpty())
        return FJobLast;
    return QStringLiteral("задание не выполнено");
}

void TDeviceSession::OnStatus(const QString &text)
{
    FConsole->Line(text);
    if (FPhase != Phase::Done && IsErrorLine(text))
        FLastError = text;
    if (FPhase == Phase::Connecting)
        FSilence.start();
}

void TDeviceSession::OnControls()
{
    if (FPhase == Phase::Connecting && FCtl->CommandEnabled()) {
        FPhase = Phase::Job;
        FSilence.stop();
        // Not from inside the controller's signal: the job queues tasks.
        QTimer::singleShot(0, this, &TDeviceSession::StartJob);
    } else if (FPhase == Phase::Job && FCtl->LinkState() == lsDisconnected) {
        // The link went down on its own: the queue is gone with it and the
        // job would never report its end.
        Finish(false, QStringLiteral("Связь с устройством на порту «%1» потеряна.").arg(FPort));
    }
}

void TDeviceSession::StartJob()
{
    if (FPhase != Phase::Job)
        return;
    if (!FJob) {
        Finish(true);
        return;
    }
    if (!FJob())
        Finish(false);
}

void TDeviceSession::Interrupted()
{
    FInterrupted = true;
    FPrompt.Cancel();
    // A running job stops at its next chunk boundary, so the device is left
    // in a state the last line can name; a job that does not come to an end
    // is left behind, as is everything after a second interrupt.
    if (FPhase == Phase::Job && FCtl->JobRunning()) {
        FCtl->Cancel();
        QTimer::singleShot(kCancelWaitMs, this, [this] { Finish(false, QStringLiteral("Прервано.")); });
        return;
    }
    Finish(false, QStringLiteral("Прервано."));
}

bool ResolvePort(const QString &given, QString *port)
{
    if (given.startsWith(QLatin1Char('/'))) {
        *port = given;
        return true;
    }
    const TPortList list = RefreshPortList(true, QString());
    const TPortNaming naming = TPortNaming::Native();
    const Qt::CaseSensitivity cs = naming.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const TPortRecord &record : list.ports) {
        if (record.name.compare(given, cs) == 0) {
            *port = record.name;
            return true;
        }
    }
    Fail(QStringLiteral("Порт «%1» не найден (список портов: vrs5ctl ports --all).").arg(given));
    return false;
}

void ConnectionSettings(const TDeviceArgs &args, int *tries, int *delayMs)
{
    *tries = TSettings::kDefaultComConnectTryCount;
    *delayMs = TSettings::kDefaultComIntervalDelay;
    try {
        const TSettings settings = ReadSettings();
        *tries = settings.ComConnectTryCount();
        *delayMs = settings.ComIntervalDelay();
    } catch (const ESettingsError &e) {
        if (!args.tries || !args.delayMs)
            Note(e.Message() + QStringLiteral(" Используются значения по умолчанию."));
    }
    if (args.tries)
        *tries = *args.tries;
    if (args.delayMs)
        *delayMs = *args.delayMs;
    *tries = qMax(1, *tries);
}

} // namespace vrs::ctl

namespace vrs::ctl {

bool ReadDeviceText(const TDeviceArgs &args, TDeviceType type, QByteArray *text, std::optional<TJournalRecord> *record)
{
    QString port;
    if (!ResolvePort(args.ports.first(), &port))
        return false;
    TDeviceSession session(args, port, type, pmReadConfig);
    const bool ok = session.Run([&] {
        session.Controller().RunTransfer();
        return true;
    });
    if (record && session.Recorder().Record())
        *record = *session.Recorder().Record();
    if (!ok)
        return false;
    *text = session.Controller().Result();
    return true;
}

QString JournalFileName(const QString &path)
{
    return path == QLatin1String("-") ? path : QFileInfo(path).absoluteFilePath();
}

bool ParseDeviceSet(const QByteArray &text, TJsonValue *set)
{
    std::optional<TJsonValue> parsed = Parse(text);
    if (!parsed || !parsed->isObject()) {
        Fail(QStringLiteral("Конфигурация, прочитанная из устройства, повреждена: она не является объектом JSON."));
        return false;
    }
    *set = std::move(*parsed);
    return true;
}

} // namespace vrs::ctl
