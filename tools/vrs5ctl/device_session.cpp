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
bool isErrorLine(const QString &text)
{
    return text.contains(QStringLiteral("Ошибка")) || text.startsWith(QStringLiteral("Не удалось"))
        || text.startsWith(QStringLiteral("Нет "));
}

} // namespace

DeviceSession::DeviceSession(const DeviceArgs &args, const QString &port, DeviceType type,
                             ProgrammerMode mode, const QByteArray &document, std::unique_ptr<Console> console)
    : m_alone(!console)
    , m_console(console ? std::move(console) : std::make_unique<StderrConsole>())
    , m_prompt(args.answer, *m_console, m_alone)
    , m_ctl(std::make_unique<ProgrammerController>(type, mode, document, &m_prompt))
    , m_recorder(std::make_unique<TJobRecorder>(*m_ctl, processJournal(args.journalServer)))
    , m_journalConsole(std::make_unique<JournalConsole>(*m_console))
    , m_port(port)
{
    int delayMs = 0;
    connectionSettings(args, &m_tries, &delayMs);
    ProgrammerController::Timing timing;
    timing.connectTries = m_tries;
    timing.connectDelayMs = delayMs;
    m_ctl->SetTiming(timing);
    m_ctl->SetPortName(port);

    m_silence.setSingleShot(true);
    m_silence.setInterval(qMax(kConnectSilenceMs, m_tries * delayMs + kConnectSilenceMs));
    connect(&m_silence, &QTimer::timeout, this, [this] {
        Finish(false, QStringLiteral("Устройство на порту «%1» не отвечает.").arg(m_port));
    });

    connect(m_ctl.get(), &ProgrammerController::statusChanged, this, &DeviceSession::OnStatus);
    connect(m_ctl.get(), &ProgrammerController::progressChanged, this,
            [this](int mn, int pos, int mx) { m_console->Progress(mn, pos, mx); });
    connect(m_ctl.get(), &ProgrammerController::serialNumberChanged, this, [this](const QString &serial) {
        if (!serial.isEmpty())
            m_serial = serial;
    });
    connect(m_ctl.get(), &ProgrammerController::controlsChanged, this, &DeviceSession::OnControls);
    connect(m_ctl.get(), &ProgrammerController::connectFailed, this, [this] {
        // The link's own line says why the port did not open.
        m_detail = m_lastError;
        Finish(false, QStringLiteral("Не удалось подключиться к порту «%1».").arg(m_port));
    });
    connect(m_ctl.get(), &ProgrammerController::loaderRetryStarted, this, [this] {
        if (++m_loaderRetries > m_tries)
            Finish(false, QStringLiteral("Устройство не ответило на запрос размера пакета (попыток: %1): "
                                         "возможно, оно не в режиме загрузчика.")
                              .arg(m_tries));
    });
    connect(m_ctl.get(), &ProgrammerController::jobEnded, this,
            [this](JobKind, JobResult result, const QString &last) {
                if (result == JobResult::Failed)
                    m_jobLast = last;
            });
    connect(m_ctl.get(), &ProgrammerController::jobFinished, this, [this](bool success) {
        // The collector prints its line for the task after the handler that
        // ended the job has returned, and a failed job's error box (what was
        // not written) follows from the event loop; the run ends after both.
        if (m_phase != Phase::Job)
            return;
        QTimer::singleShot(0, this, [this, success] {
            QTimer::singleShot(0, this, [this, success] {
                Finish(success && !m_interrupted, m_interrupted ? QStringLiteral("Прервано.") : QString());
            });
        });
    });
    // A line of its own that scripts can pick out.
    connect(m_ctl.get(), &ProgrammerController::backupSaved, this,
            [this](const QString &path) { m_console->Line(QStringLiteral("backup: ") + path); });
}

DeviceSession::~DeviceSession()
{
    // The recorder hears a job broken off by the disconnection.
    m_ctl.reset();
    m_console->ClearProgress();
}

void DeviceSession::Start(const Job &job)
{
    m_job = job;
    m_phase = Phase::Connecting;
    QTimer::singleShot(0, this, [this] {
        if (m_phase != Phase::Connecting)
            return;
        m_silence.start();
        m_ctl->Connect();
    });
}

bool DeviceSession::Run(const Job &job)
{
    QEventLoop loop;
    connect(this, &DeviceSession::finished, &loop, &QEventLoop::quit);
    InterruptGuard interrupt([this] { Interrupted(); });
    Start(job);
    if (m_phase != Phase::Done)
        loop.exec();
    m_console->ClearProgress();
    if (!m_reason.isEmpty())
        fail(m_reason);
    return m_success;
}

void DeviceSession::Finish(bool success, const QString &reason)
{
    if (m_phase == Phase::Done)
        return;
    m_phase = Phase::Done;
    m_silence.stop();
    m_success = success;
    m_reason = reason;
    m_ctl->Disconnect();
    m_console->ClearProgress();
    // A run on its own prints its reason as the program's last word; among
    // several the reason belongs with the port's other lines.
    if (!m_alone && !m_reason.isEmpty())
        m_console->Line(m_reason);
    emit finished(m_success);
}

QString DeviceSession::FailureReason() const
{
    if (!m_reason.isEmpty())
        return m_detail.isEmpty() ? m_reason : m_reason + QLatin1Char(' ') + m_detail;
    if (!m_prompt.LastError().isEmpty())
        return m_prompt.LastError();
    if (!m_lastError.isEmpty())
        return m_lastError;
    if (!m_jobLast.isEmpty())
        return m_jobLast;
    return QStringLiteral("задание не выполнено");
}

void DeviceSession::OnStatus(const QString &text)
{
    m_console->Line(text);
    if (m_phase != Phase::Done && isErrorLine(text))
        m_lastError = text;
    if (m_phase == Phase::Connecting)
        m_silence.start();
}

void DeviceSession::OnControls()
{
    if (m_phase == Phase::Connecting && m_ctl->CommandEnabled()) {
        m_phase = Phase::Job;
        m_silence.stop();
        // Not from inside the controller's signal: the job queues tasks.
        QTimer::singleShot(0, this, &DeviceSession::StartJob);
    } else if (m_phase == Phase::Job && m_ctl->LinkState() == lsDisconnected) {
        // The link went down on its own: the queue is gone with it and the
        // job would never report its end.
        Finish(false, QStringLiteral("Связь с устройством на порту «%1» потеряна.").arg(m_port));
    }
}

void DeviceSession::StartJob()
{
    if (m_phase != Phase::Job)
        return;
    if (!m_job) {
        Finish(true);
        return;
    }
    if (!m_job())
        Finish(false);
}

void DeviceSession::Interrupted()
{
    m_interrupted = true;
    m_prompt.Cancel();
    // A running job stops at its next chunk boundary, so the device is left
    // in a state the last line can name; a job that does not come to an end
    // is left behind, as is everything after a second interrupt.
    if (m_phase == Phase::Job && m_ctl->JobRunning()) {
        m_ctl->Cancel();
        QTimer::singleShot(kCancelWaitMs, this, [this] { Finish(false, QStringLiteral("Прервано.")); });
        return;
    }
    Finish(false, QStringLiteral("Прервано."));
}

bool resolvePort(const QString &given, QString *port)
{
    if (given.startsWith(QLatin1Char('/'))) {
        *port = given;
        return true;
    }
    const PortList list = RefreshPortList(true, QString());
    const PortNaming naming = PortNaming::Native();
    const Qt::CaseSensitivity cs = naming.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const PortRecord &record : list.ports) {
        if (record.name.compare(given, cs) == 0) {
            *port = record.name;
            return true;
        }
    }
    fail(QStringLiteral("Порт «%1» не найден (список портов: vrs5ctl ports --all).").arg(given));
    return false;
}

void connectionSettings(const DeviceArgs &args, int *tries, int *delayMs)
{
    *tries = TSettings::kDefaultComConnectTryCount;
    *delayMs = TSettings::kDefaultComIntervalDelay;
    try {
        const TSettings settings = readSettings();
        *tries = settings.ComConnectTryCount();
        *delayMs = settings.ComIntervalDelay();
    } catch (const ESettingsError &e) {
        if (!args.tries || !args.delayMs)
            note(e.Message() + QStringLiteral(" Используются значения по умолчанию."));
    }
    if (args.tries)
        *tries = *args.tries;
    if (args.delayMs)
        *delayMs = *args.delayMs;
    *tries = qMax(1, *tries);
}

} // namespace vrs::ctl

namespace vrs::ctl {

bool readDeviceText(const DeviceArgs &args, DeviceType type, QByteArray *text, std::optional<TJournalRecord> *record)
{
    QString port;
    if (!resolvePort(args.ports.first(), &port))
        return false;
    DeviceSession session(args, port, type, pmReadConfig);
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

QString journalFileName(const QString &path)
{
    return path == QLatin1String("-") ? path : QFileInfo(path).absoluteFilePath();
}

bool parseDeviceSet(const QByteArray &text, JsonValue *set)
{
    std::optional<JsonValue> parsed = Parse(text);
    if (!parsed || !parsed->isObject()) {
        fail(QStringLiteral("Конфигурация, прочитанная из устройства, повреждена: она не является объектом JSON."));
        return false;
    }
    *set = std::move(*parsed);
    return true;
}

} // namespace vrs::ctl
