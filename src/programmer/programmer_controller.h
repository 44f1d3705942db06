#pragma once

#include "config/device_type.h"
#include "link/task_collector.h"
#include "programmer/backup_store.h"
#include "programmer/connection_session.h"
#include "programmer/device_job.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace vrs {

class LogSink;
class Prompt;

// The device work of one programmer session without any window: a
// connection session (connect, set-up, loader retry, link changes) and the
// job under way (read, write, restore, backup, flash), each a machine of
// its own; the controller puts them together and owns nothing else of their
// state.  The programmer window and the command-line tool are views over
// it: they press its buttons, show its status lines, progress and serial
// number, and enable their controls from its queries.  Every question goes
// through the Prompt, never from inside a task callback.
//
// For a record of device work: JobStarted and JobEndedWith mark each job's
// start and end; while a job runs and when JobEndedWith arrives, Job() tells its
// kind, the file it writes (Source) and the bytes the device confirmed,
// SerialNumber() the device and BackupPath() where the device's set was
// kept.
class TProgrammerController : public QObject, private TSessionJobs, private TJobHost {
    Q_OBJECT
public:
    using TTiming = TConnectionSession::TTiming;

    // documentJson: mode 1 only, the document's JSON text (copied).  The
    // link runs over the serial port.
    TProgrammerController(TDeviceType type, TProgrammerMode mode, const QByteArray &documentJson,
                         Prompt *prompt, QObject *parent = nullptr);
    // The same over the providers that createProvider makes.
    TProgrammerController(TDeviceType type, TProgrammerMode mode, const QByteArray &documentJson,
                         Prompt *prompt, TDAO::ProviderFactory createProvider, QObject *parent = nullptr);
    // Disconnects as the Disconnect button does.
    ~TProgrammerController() override;

    TDeviceType Type() const { return FType; }
    TProgrammerMode Mode() const { return FMode; }
    TConnectionSession &Session() { return *FSession; }
    TTaskCollector &Collector() { return FSession->Collector(); }
    void SetTiming(const TTiming &timing) { FSession->SetTiming(timing); }
    const TTiming &GetTiming() const { return FSession->GetTiming(); }
    // Status lines and traffic go here as well as to StatusChanged; null: none.
    void SetLog(LogSink *log);

    void SetPortName(const QString &name) { FSession->SetPortName(name); }
    const QString &PortName() const { return FSession->PortName(); }

    // The buttons.
    void Connect();
    void Disconnect();
    // Read mode: reads the device's set; write mode: writes the document
    // (a restore with SetReplaceWholeSet).  Either begins with a read.
    void RunTransfer();
    // Read mode: the device's whole set, damaged or not, kept in the
    // backup store.
    void RunBackup();
    // Firmware mode: reads and checks the file, then flashes it.  A failed
    // check returns false with the message (also shown as status), and the
    // device is not touched.
    bool LoadFirmwareFile(const QString &path, QString *error);
    bool LoadFirmware(const QByteArray &bytes, QString *error);
    // Stops the running job at the next chunk boundary, or before its next
    // step; the last status line says what state the device is left in.
    void Cancel();

    // What the next job is given.
    // Before a configuration write the set the device holds is kept here;
    // a write whose backup cannot be kept does not start.
    void SetBackupStore(const TBackupStore &store) { FBackups = store; }
    const TBackupStore &Backups() const { return FBackups; }
    // Write mode: the document text is the device's whole new set, written
    // as it is after a question naming what it replaces (restore), instead
    // of being merged into the stored set.
    void SetReplaceWholeSet(bool replace) { FReplaceWholeSet = replace; }
    // Write mode: what the next write sends, chosen once the device is known
    // (a restore picks among that device's backups); source: the file it
    // was read from, empty when none.
    void SetDocument(const QByteArray &documentJson, const QString &source = QString())
    {
        FDocument = documentJson;
        FDocumentSource = source;
    }
    // Read mode: an image that fails its CRC check is taken without a
    // question (a backup keeps it whole).
    void SetTakeDamagedImage(bool take) { FTakeDamagedImage = take; }

    // The job under way, or the last one; null before the first.
    const TDeviceJob *Job() const { return FJob.get(); }
    bool JobRunning() const { return FSession->JobRunning(); }
    bool CancelEnabled() const;
    // Where the last job kept the device's set; empty when none was kept.
    QString BackupPath() const;
    // The last configuration image read, as read, damaged or not.
    QByteArray LastImage() const;
    // After a read: the device's configuration set, empty when nothing was read.
    QByteArray Result() const;
    // The document text a write sends (the merged set after a merge).
    QByteArray DocumentBuffer() const;

    // What the controls may do now.
    bool ConnectEnabled() const { return FSession->ConnectEnabled(); }
    bool DisconnectEnabled() const { return FSession->DisconnectEnabled(); }
    bool CommandEnabled() const { return FSession->CommandEnabled(); }
    bool PageEnabled() const { return !QueueBusy(); }
    bool PortListEnabled() const { return FSession->PortListEnabled(); }

    TConnState State() const { return FSession->State(); }
    // Whether the current state's timer is running.
    bool StateTimerActive() const { return FSession->StateTimerActive(); }
    // Every button, timer, link and set-up event comes through here; tests
    // may feed any event in any state.
    void Dispatch(TConnEvent event) { FSession->Dispatch(event); }
    // Set up and able to run a job (or running one).
    bool IsReady() const { return FSession->IsReady(); }
    // Between Connect and the end of the set-up.
    bool IsConnecting() const { return FSession->IsConnecting(); }
    bool QueueBusy() const { return FSession->QueueBusy(); }
    TLinkState LinkState() const { return FSession->LinkState(); }
    // Cleared when the link is let go (after JobEndedWith of a job it ends).
    const QString &SerialNumber() const { return FSession->SerialNumber(); }
    const QString &LastStatus() const { return FLastStatus; }

signals:
    void StatusChanged(const QString &text);
    void ProgressChanged(int minimum, int position, int maximum);
    void SerialNumberChanged(const QString &serial);
    // Enabling rules may have changed.
    void ControlsChanged();
    // The connect attempts ended without opening the port.
    void ConnectFailed();
    // The packet size query failed; a new connect follows after a pause.
    void LoaderRetryStarted();
    // A job has started; Job() is it.
    void JobStarted(vrs::TJobKind kind);
    // The job has ended, once, whatever ended it (its steps, a cancel, the
    // user's disconnection, a lost link).  lastStatus: the last status line
    // of the job or its tasks, not the connection's (the collector shows it
    // right after, when the job ended inside a task's callback).  An error
    // box may follow from the event loop.
    void JobEndedWith(vrs::TJobKind kind, vrs::TJobResult result, const QString &lastStatus);
    // The same, for views that only need to know whether it went well;
    // read mode closes its window on success.
    void JobFinished(bool success);
    // The link went down without being asked (the device gone, a port
    // error, silence); the controls show the disconnected state, and the
    // port list may have changed.
    void LinkLost();
    // The device's set has been kept in this file (before a write, or on
    // demand).
    void BackupSaved(const QString &path);

private:
    // The session's table acting on the job.
    void RunPausedStep() override;
    void CancelJob(bool pauseDropped) override;
    void BreakJob(bool lost) override;

    // What the job uses.
    TJobHost &Host() { return *this; }
    TTaskCollector &JobCollector() override { return Collector(); }
    Prompt *JobPrompt() override { return FPrompt; }
    QString JobSerialNumber() const override { return SerialNumber(); }
    void JobStatus(const QString &text) override { ShowStatus(text); }
    void JobProgress(int position, int maximum) override { emit ProgressChanged(0, position, maximum); }
    void JobProgressReset() override { ResetProgress(); }
    void JobPause() override { FSession->Dispatch(TConnEvent::JobPause); }
    void JobBackupSaved(const QString &path) override { emit BackupSaved(path); }
    void JobEnded(TJobResult result, const QString &closing, const QString &box) override;

    // False (and nothing starts) unless the connection is ready.
    bool StartJob(std::unique_ptr<TDeviceJob> job);
    bool LoadFirmwareImage(const QByteArray &bytes, const QString &source, QString *error);
    void ShowStatus(const QString &text);
    // After a job that ended well the bar stays full until the next job.
    void ResetProgress();

    TDeviceType FType;
    TProgrammerMode FMode;
    Prompt *FPrompt;
    LogSink *FLog = nullptr;
    // Before the session: the tasks a job queued go with the session's
    // collector before the job they call back.
    std::unique_ptr<TDeviceJob> FJob;
    std::unique_ptr<TConnectionSession> FSession;

    QByteArray FDocument;
    QString FDocumentSource;
    TBackupStore FBackups;
    bool FReplaceWholeSet = false;
    bool FTakeDamagedImage = false;

    QString FLastStatus;
    bool FProgressKept = false;
};

} // namespace vrs
