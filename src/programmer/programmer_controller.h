#pragma once

#include "config/device_type.h"
#include "link/task.h"
#include "link/task_collector.h"
#include "programmer/connection_machine.h"
#include "programmer/backup_store.h"
#include "programmer/firmware_image.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace vrs {

class LogSink;
class Prompt;

// The device work of one programmer session without any window: connection
// and set-up, and the job of its mode (read configuration, write
// configuration, firmware update).  The programmer window and the command-
// line tool are views over it: they press its buttons, show its status
// lines, progress and serial number, and enable their controls from its
// queries.  Every question goes through the Prompt, always from the job
// timer, never from inside a task callback.
//
// The connection's life is the table of connection_machine.h: every button,
// timer, link and set-up event goes through Dispatch, and the one state timer
// belongs to the current state.
class ProgrammerController : public QObject {
    Q_OBJECT
public:
    // Steps that the job timer runs after a task has ended.
    // (The loader retry is a state of the connection, not a job step.)
    enum JobStep { jsNone = -1, jsCheckImage = 0, jsVerifyFailed = 1, jsReadFailed = 2 };

    struct Timing {
        int connectTries = 1;      // at least one attempt
        int connectDelayMs = 0;    // pause before every attempt but the first
        int loaderRetryMs = 3000;  // pause before connecting again for the loader
        int jobDelayMs = 100;      // job timer interval
    };

    // documentJson: mode 1 only, the document's JSON text (copied).  The
    // link runs over the serial port.
    ProgrammerController(DeviceType type, ProgrammerMode mode, const QByteArray &documentJson,
                         Prompt *prompt, QObject *parent = nullptr);
    // The same over the providers that createProvider makes.
    ProgrammerController(DeviceType type, ProgrammerMode mode, const QByteArray &documentJson,
                         Prompt *prompt, TDAO::ProviderFactory createProvider, QObject *parent = nullptr);
    // Disconnects as the Disconnect button does.
    ~ProgrammerController() override;

    DeviceType Type() const { return FType; }
    ProgrammerMode Mode() const { return FMode; }
    TTaskCollector &Collector() { return *FCollector; }
    void SetTiming(const Timing &timing) { FTiming = timing; }
    const Timing &GetTiming() const { return FTiming; }
    // Status lines and traffic go here as well as to statusChanged; null: none.
    void SetLog(LogSink *log);

    void SetPortName(const QString &name) { FPortName = name; }
    const QString &PortName() const { return FPortName; }

    // The buttons.
    void Connect();
    void Disconnect();
    // Read and write modes: starts the transfer with a read of the device.
    void RunTransfer();
    // Firmware mode: reads and checks the file, then flashes it.  A failed
    // check returns false with the message (also shown as status), and the
    // device is not touched.
    bool LoadFirmwareFile(const QString &path, QString *error);
    bool LoadFirmware(const QByteArray &bytes, QString *error);

    // Backups, restore and cancel (programmer_job.cpp).
    // Before a configuration write the set the device holds is kept here;
    // a write whose backup cannot be kept does not start.
    void SetBackupStore(const BackupStore &store) { FBackups = store; }
    const BackupStore &Backups() const { return FBackups; }
    // Where the last write's backup went; empty when none was kept.
    const QString &BackupPath() const { return FBackupPath; }
    // Write mode: the document text is the device's whole new set, written
    // as it is after a question naming what it replaces (restore), instead
    // of being merged into the stored set.
    void SetReplaceWholeSet(bool replace) { FReplaceWholeSet = replace; }
    // Write mode: what the next write sends, chosen once the device is known
    // (a restore picks among that device's backups).
    void SetDocument(const QByteArray &documentJson) { FDocument = documentJson; }
    // Read mode: an image that fails its CRC check is taken without a
    // question (a backup keeps it whole).
    void SetTakeDamagedImage(bool take) { FTakeDamagedImage = take; }
    // The last configuration image read, as read, damaged or not.
    const QByteArray &LastImage() const { return FImage; }
    // Stops the running job at the next chunk boundary, or before its next
    // step; the last status line says what state the device is left in.
    void Cancel();
    bool JobRunning() const { return FState == ConnState::Running; }
    bool CancelEnabled() const { return JobRunning() && !FCancelRequested; }

    // What the controls may do now.
    bool ConnectEnabled() const;
    bool DisconnectEnabled() const;
    bool CommandEnabled() const;
    bool PageEnabled() const { return !FQueueBusy; }
    bool PortListEnabled() const;

    ConnState State() const { return FState; }
    // Whether the current state's timer is running.
    bool StateTimerActive() const { return FStateTimer.isActive(); }
    // Every button, timer, link and set-up event comes through here; tests
    // may feed any event in any state.
    void Dispatch(ConnEvent event);
    // Set up and able to run a job (or running one).
    bool IsReady() const { return FState == ConnState::Ready || FState == ConnState::Running; }
    // Between Connect and the end of the set-up.
    bool IsConnecting() const;
    bool QueueBusy() const { return FQueueBusy; }
    TLinkState LinkState() const { return FCollector->LinkState(); }
    const QString &SerialNumber() const { return FSerialNumber; }
    const QString &LastStatus() const { return FLastStatus; }
    // After a read: the device's configuration set, empty when nothing was read.
    const QByteArray &Result() const { return FWork; }
    // The document text a write sends (the merged set after a merge).
    const QByteArray &DocumentBuffer() const { return FDocument; }

signals:
    void statusChanged(const QString &text);
    void progressChanged(int minimum, int position, int maximum);
    void serialNumberChanged(const QString &serial);
    // Enabling rules may have changed.
    void controlsChanged();
    // The connect attempts ended without opening the port.
    void connectFailed();
    // The packet size query failed; a new connect follows after a pause.
    void loaderRetryStarted();
    // The job of the mode ended; read mode closes its window on success.
    void jobFinished(bool success);
    // The link went down without being asked (the device gone, a port
    // error, silence); the controls show the disconnected state, and the
    // port list may have changed.
    void linkLost();
    // The set a write is about to replace has been kept in this file.
    void backupSaved(const QString &path);

private:
    // Connection: the table's actions.
    void Perform(ConnAction action, ConnState next);
    void Enter(ConnState state);
    void StartConnect();
    void Attempt();
    void JudgeAttempt();
    void CloseLink(ConnState next);
    void LoseLink();
    void OnLinkState(TLinkState state);
    void QueueSetUp();
    void OnSerialState(TProgTask *task, TaskState state, QString &text);
    void OnPacketSizeState(TProgTask *task, TaskState state, QString &text);

    // Configuration transfer.
    void OnReadState(TProgTask *task, TaskState state, QString &text);
    void CheckImage();
    void AskAfterFailedRead();
    void WriteDocument();
    void OnWriteState(TaskState state, QString &text);
    void OnVerifyConfState(TaskState state, QString &text);
    void AskAfterFailedVerify();

    // Firmware.
    void FlashBlock(size_t index);
    void VerifyBlock(size_t index);
    void OnBlockVerified(size_t index, TaskState state, const QString &text);

    void ShowStatus(const QString &text);
    void ResetProgress();
    // Bytes confirmed of the transfer's total, the chunk just confirmed counted.
    void Progress(TProgTask *task, uint32_t position, uint32_t total);
    // Cancel and backup steps (programmer_job.cpp).
    // A new job: no cancel asked for, no backup, the bar empty.
    void ClearJobMarks();
    // A job ended well: the bar stays full until the next one.
    void KeepProgressFull();
    bool KeepBackup();
    bool AskReplaceWholeSet(const QByteArray &storedText);
    // Ends a cancelled job saying what the device holds now; text, when
    // given, is the collector's line for the task that stopped.
    bool EndIfCancelled(QString *text = nullptr);
    void RunJobStep(JobStep step);
    void OnJobTimer();
    // False (and nothing starts) unless the connection is ready.
    bool StartJob();
    // failure: what was not done and why, shown in an error box; empty for
    // an end the user chose.
    void Finish(bool success, const QString &failure = QString());
    // The text for the error box when a writing job fails.
    // reason: the failure as the collector reported it.
    QString NotWrittenText(const QString &reason) const;
    void Refresh();

    DeviceType FType;
    ProgrammerMode FMode;
    Prompt *FPrompt;
    LogSink *FLog = nullptr;
    Timing FTiming;
    QString FPortName;

    std::unique_ptr<TTaskCollector> FCollector;
    ConnState FState = ConnState::Idle;
    QTimer FStateTimer;        // owned by the current state, stopped on leaving it
    JobStep FJobTag = jsNone;  // the step the timer runs while Running
    int FAttempt = 0;

    bool FQueueBusy = false;   // the collector's queue, as it last reported
    bool FJobFailed = false;   // a block of the running flash failed
    size_t FBlock = 0;         // the block the running flash is at

    QString FSerialNumber;
    QString FLastStatus;
    QByteArray FDocument;   // write mode: what gets written
    QByteArray FWork;       // image read / text handed back / image written
    FirmwareImage FFirmware;

    BackupStore FBackups;
    QString FBackupPath;
    QByteArray FImage;               // the last image read
    bool FReplaceWholeSet = false;
    bool FTakeDamagedImage = false;
    bool FCancelRequested = false;
    bool FDeviceTouched = false;     // the job has started writing into the device
    bool FProgressKept = false;      // a job ended well: the bar stays full
    uint32_t FProgressTotal = 0;     // of the transfer under way
    uint64_t FFlashDone = 0;         // firmware: bytes of the blocks verified
    uint64_t FFlashTotal = 0;
};

} // namespace vrs
