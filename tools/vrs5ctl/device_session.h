#pragma once

#include "config/device_type.h"
#include "config/json_value.h"
#include "console.h"
#include "ctl_journal.h"
#include "device_args.h"
#include "terminal_prompt.h"

#include "programmer/job_recorder.h"
#include "programmer/programmer_controller.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace vrs::ctl {

// One run of the programmer against a device, as the programmer window
// would do it: connect and set up, run the job, wait for its end,
// disconnect.  Status lines and progress go to its console.  Several
// sessions may run side by side in one event loop; each has its own
// controller, link, timers and questions.
class TDeviceSession : public QObject {
    Q_OBJECT
public:
    // Starts the job once the device is set up.  Returns false when it
    // failed at once (it has said why); otherwise the controller's
    // JobFinished ends the run, or the job calls Finish itself.
    using Job = std::function<bool()>;

    // port: already resolved (see ResolvePort).  console: where the run's
    // lines go, for a run among several (its questions are then never
    // asked on the terminal); null: standard error, for a run on its own.
    TDeviceSession(const TDeviceArgs &args, const QString &port, TDeviceType type, TProgrammerMode mode,
                  const QByteArray &document = QByteArray(), std::unique_ptr<Console> console = nullptr);
    ~TDeviceSession() override;

    TProgrammerController &Controller() { return *FCtl; }
    // Writes the journal's record of the session's job.
    TJobRecorder &Recorder() { return *FRecorder; }
    Console &Out() { return *FConsole; }
    const QString &Port() const { return FPort; }

    // Connects and runs the job (an empty job ends the run as soon as the
    // device is set up); finished follows once the run has ended and the
    // device is disconnected.
    void Start(const Job &job);
    // Start, then waits for the end with Ctrl-C ending the run; prints the
    // reason of a failure.  Returns whether the job succeeded.
    bool Run(const Job &job);
    // Ends the run; a non-empty reason is the failure's explanation.
    void Finish(bool success, const QString &reason = QString());
    // Ctrl-C: the waiting question and the run end, answered no.
    void Interrupted();

    bool IsFinished() const { return FPhase == Phase::Done; }
    bool Succeeded() const { return FSuccess; }
    // Why a finished run failed: the run's own reason (no connection, no
    // answer, link lost, interrupted), else the flow's last error line.
    QString FailureReason() const;
    // The device's serial number as it last reported it; the controller
    // forgets it on disconnection, the summary of a run still needs it.
    // Empty when unknown.
    const QString &SerialNumber() const { return FSerial; }

signals:
    void Finished(bool success);

private:
    enum class Phase { Idle, Connecting, Job, Done };

    void OnStatus(const QString &text);
    void OnControls();
    void StartJob();

    bool FAlone = true;  // before FConsole: set from the console argument
    std::unique_ptr<Console> FConsole;
    TTerminalPrompt FPrompt;
    std::unique_ptr<TProgrammerController> FCtl;
    std::unique_ptr<TJobRecorder> FRecorder;
    std::unique_ptr<TJournalConsole> FJournalConsole;
    QString FPort;
    int FTries = 1;
    Job FJob;

    QTimer FSilence;     // a port that opens but never speaks
    Phase FPhase = Phase::Idle;
    int FLoaderRetries = 0;
    bool FSuccess = false;
    bool FInterrupted = false;
    QString FReason;
    QString FLastError;
    QString FDetail;     // what the flow said about the reason
    QString FJobLast;    // the last line of a job that failed
    QString FSerial;
};

// A port name from the port list (any port, as with "Показывать все") or a
// device path.  Prints why when the name is not listed.
bool ResolvePort(const QString &given, QString *port);

// Runs a configuration read on the port of the command line: the device's
// whole configuration set as its text, empty when the device holds an empty
// one.  False when the port is not found or the read failed or was declined
// (it has said why).  *record (when given): the journal's record of the
// read, for what becomes of its text.
bool ReadDeviceText(const TDeviceArgs &args, TDeviceType type, QByteArray *text,
                    std::optional<TJournalRecord> *record = nullptr);
// The set read from a device as an object; false, saying why, for a text
// that is not a JSON object.
bool ParseDeviceSet(const QByteArray &text, TJsonValue *set);

// write and restore: the document (or, replacing, the whole new set) into
// the device after the set it holds has been kept.  source, bytes: the file
// it came from and what was read from it, for the journal.  Returns the
// exit code.
int RunConfigWrite(const TDeviceArgs &args, TDeviceType type, const QByteArray &document, bool replaceWholeSet,
                   const QString &source, const QByteArray &bytes);

// A file as the journal names it: its absolute path, or "-" for standard
// input.
QString JournalFileName(const QString &path);

// Connection attempts and pause from the configurator's settings file,
// overridden by the command line for this run.
void ConnectionSettings(const TDeviceArgs &args, int *tries, int *delayMs);

} // namespace vrs::ctl
