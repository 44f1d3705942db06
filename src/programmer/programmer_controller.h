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

    DeviceType Type() const { return m_type; }
    ProgrammerMode Mode() const { return m_mode; }
    TTaskCollector &Collector() { return *m_collector; }
    void SetTiming(const Timing &timing) { m_timing = timing; }
    const Timing &GetTiming() const { return m_timing; }
    // Status lines and traffic go here as well as to statusChanged; null: none.
    void SetLog(LogSink *log);

    void SetPortName(const QString &name) { m_portName = name; }
    const QString &PortName() const { return m_portName; }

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
    void SetBackupStore(const BackupStore &store) { m_backups = store; }
    const BackupStore &Backups() const { return m_backups; }
    // Where the last write's backup went; empty when none was kept.
    const QString &BackupPath() const { return m_backupPath; }
    // Write mode: the document text is the device's whole new set, written
    // as it is after a question naming what it replaces (restore), instead
    // of being merged into the stored set.
    void SetReplaceWholeSet(bool replace) { m_replaceWholeSet = replace; }
    // Write mode: what the next write sends, chosen once the device is known
    // (a restore picks among that device's backups).
    void SetDocument(const QByteArray &documentJson) { m_document = documentJson; }
    // Read mode: an image that fails its CRC check is taken without a
    // question (a backup keeps it whole).
    void SetTakeDamagedImage(bool take) { m_takeDamagedImage = take; }
    // The last configuration image read, as read, damaged or not.
    const QByteArray &LastImage() const { return m_image; }
    // Stops the running job at the next chunk boundary, or before its next
    // step; the last status line says what state the device is left in.
    void Cancel();
    bool JobRunning() const { return m_state == ConnState::Running; }
    bool CancelEnabled() const { return JobRunning() && !m_cancelRequested; }

    // What the controls may do now.
    bool ConnectEnabled() const;
    bool DisconnectEnabled() const;
    bool CommandEnabled() const;
    bool PageEnabled() const { return !m_queueBusy; }
    bool PortListEnabled() const;

    ConnState State() const { return m_state; }
    // Whether the current state's timer is running.
    bool StateTimerActive() const { return m_stateTimer.isActive(); }
    // Every button, timer, link and set-up event comes through here; tests
    // may feed any event in any state.
    void Dispatch(ConnEvent event);
    // Set up and able to run a job (or running one).
    bool IsReady() const { return m_state == ConnState::Ready || m_state == ConnState::Running; }
    // Between Connect and the end of the set-up.
    bool IsConnecting() const;
    bool QueueBusy() const { return m_queueBusy; }
    TLinkState LinkState() const { return m_collector->LinkState(); }
    const QString &SerialNumber() const { return m_serialNumber; }
    const QString &LastStatus() const { return m_lastStatus; }
    // After a read: the device's configuration set, empty when nothing was read.
    const QByteArray &Result() const { return m_work; }
    // The document text a write sends (the merged set after a merge).
    const QByteArray &DocumentBuffer() const { return m_document; }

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

    DeviceType m_type;
    ProgrammerMode m_mode;
    Prompt *m_prompt;
    LogSink *m_log = nullptr;
    Timing m_timing;
    QString m_portName;

    std::unique_ptr<TTaskCollector> m_collector;
    ConnState m_state = ConnState::Idle;
    QTimer m_stateTimer;        // owned by the current state, stopped on leaving it
    JobStep m_jobTag = jsNone;  // the step the timer runs while Running
    int m_attempt = 0;

    bool m_queueBusy = false;   // the collector's queue, as it last reported
    bool m_jobFailed = false;   // a block of the running flash failed
    size_t m_block = 0;         // the block the running flash is at

    QString m_serialNumber;
    QString m_lastStatus;
    QByteArray m_document;   // write mode: what gets written
    QByteArray m_work;       // image read / text handed back / image written
    FirmwareImage m_firmware;

    BackupStore m_backups;
    QString m_backupPath;
    QByteArray m_image;               // the last image read
    bool m_replaceWholeSet = false;
    bool m_takeDamagedImage = false;
    bool m_cancelRequested = false;
    bool m_deviceTouched = false;     // the job has started writing into the device
    bool m_progressKept = false;      // a job ended well: the bar stays full
    uint32_t m_progressTotal = 0;     // of the transfer under way
    uint64_t m_flashDone = 0;         // firmware: bytes of the blocks verified
    uint64_t m_flashTotal = 0;
};

} // namespace vrs
