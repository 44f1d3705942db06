#pragma once

#include "link/task.h"

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vrs {

class Prompt;
class TTaskCollector;

// The kinds of device work, one job class each.
enum class TJobKind : uint8_t {
    ReadConfig,   // the device's configuration set handed back
    WriteConfig,  // a document merged into the device's set (backup first)
    Restore,      // a whole set written back as the device's set (backup first)
    KeepBackup,   // the device's set kept in the backups folder
    Flash,        // firmware blocks written and verified, then the execution point
};

enum class TJobResult : uint8_t { Ok, Failed, Cancelled };

// What a job needs from the programmer it runs in.
class TJobHost {
public:
    virtual TTaskCollector &JobCollector() = 0;
    // Null: every question is answered no.
    virtual Prompt *JobPrompt() = 0;
    virtual QString JobSerialNumber() const = 0;
    virtual void JobStatus(const QString &text) = 0;
    // Bytes done of the total of the transfer under way.
    virtual void JobProgress(int position, int maximum) = 0;
    // The bar starts empty (unless a job that ended well keeps it full).
    virtual void JobProgressReset() = 0;
    // The job's next step is to run from the job timer.
    virtual void JobPause() = 0;
    virtual void JobBackupSaved(const QString &path) = 0;
    // closing: the job's last status line (its own or its tasks', not the
    // connection's); box: an error box to show after a failure, empty for
    // none.
    virtual void JobEnded(TJobResult result, const QString &closing, const QString &box) = 0;

protected:
    ~TJobHost() = default;
};

// One piece of device work as an explicit sequence of named steps.  Each job
// keeps a table of its steps (TStep): where each leads on success and on
// failure, where a cancel asked meanwhile leads instead, and how a cancel
// acts on it.  A step ends by calling StepEnded; the table picks what comes
// next, so the job's whole course is readable in its table.
class TDeviceJob {
public:
    // Where a job ends: the table's targets besides its own steps.
    enum End : int { EndOk = -1, EndFailed = -2, EndCancelled = -3 };

    struct TStep {
        int step;
        int onSuccess;           // a decision step: on yes
        int onFailure;           // a decision step: on no
        int onSuccessCancelled;  // the same once a cancel has been asked
        int onFailureCancelled;
        // Runs from the job timer (a question, a file), never inside a task's
        // callback; a cancel during the pause ends the job at once.
        bool paused;
        // Its transfer stops after the chunk under way when a cancel is
        // asked; the line it ends with then gives way to the cancel text.
        bool stops;
        // Once it has begun the device may hold something new: the cancel
        // text says so, in an error box of its own.
        bool writes;
    };

    TDeviceJob(TJobKind kind, TJobHost &host, const TStep *steps, int count);
    virtual ~TDeviceJob();
    TDeviceJob(const TDeviceJob &) = delete;
    TDeviceJob &operator=(const TDeviceJob &) = delete;

    TJobKind Kind() const { return FKind; }
    // The step under way, or the End it came to.
    int Step() const { return FStep; }
    bool Ended() const { return FStep < 0; }
    // Once it has ended.
    TJobResult Result() const { return FResult; }
    bool CancelAsked() const { return FCancelAsked; }
    // Bytes the device confirmed writing during the job.
    qint64 BytesWritten() const { return FBytesWritten; }
    // Where the device's set was kept during the job; empty when it was not.
    const QString &BackupPath() const { return FBackupPath; }
    // The file whose contents the job writes, when it came from one.
    virtual QString Source() const { return QString(); }
    // The bar's total once the job ended well.
    virtual qint64 ProgressTotal() const { return FProgressTotal; }

    // Runs the first step.
    void Start();
    // The pause before a paused step is over.
    void RunPausedStep();
    // The user asks the job to stop: the running transfer stops after its
    // chunk.  pauseDropped: the step waiting for the job timer is gone, and
    // the job ends cancelled now.
    void Cancel(bool pauseDropped);
    // The connection went from under the job; lost: not the user's choice,
    // which is worth an error box saying what was not written.
    void Break(bool lost);

protected:
    virtual void Run(int step) = 0;
    // What the device holds after a cancel; deviceChanged: a step that
    // writes had begun.
    virtual QString CancelText(bool deviceChanged) const = 0;
    // The error box of a failed job: what was not written and why; empty
    // for a job that writes nothing.
    virtual QString NotWrittenText(const QString &reason) const;

    // The step under way has ended.  line: inside a task's callback, the
    // line the collector shows for the task (it may be rewritten); box: the
    // error box should the job fail here.
    void StepEnded(bool success, QString *line = nullptr, const QString &box = QString());
    // Queues a task of the step under way; its callback is skipped once the
    // job has ended.
    void Queue(std::unique_ptr<TProgTask> task,
               std::function<void(TProgTask *task, TTaskState state, QString &text)> onState);
    // A transfer task's progress: the offset of the chunk just confirmed.
    // writing: count its bytes as written into the device.
    void ReportProgress(TProgTask *task, uint32_t position, uint32_t total, bool writing);
    // The figures shown for done of total bytes of the transfer under way.
    virtual void ShowProgress(qint64 done, qint64 total);
    void ResetProgress();
    void SetBackupPath(const QString &path) { FBackupPath = path; }

    TJobHost &Host() { return FHost; }
    Prompt *JobPrompt() { return FHost.JobPrompt(); }
    void Status(const QString &text);

private:
    const TStep &Row(int step) const;
    void GoTo(int step);
    void EndWithCancel(QString *line);
    void End(TJobResult result, const QString &closing, const QString &box);

    TJobKind FKind;
    TJobHost &FHost;
    const TStep *FSteps;
    int FCount;
    int FStep = 0;
    bool FCancelAsked = false;
    TJobResult FResult = TJobResult::Failed;
    qint64 FBytesWritten = 0;
    qint64 FProgressTotal = 0;
    QString FBackupPath;
    // The last line the job or one of its tasks showed; the connection's
    // own lines ("Переподключение...") are not the job's.
    QString FLastLine;
};

} // namespace vrs

Q_DECLARE_METATYPE(vrs::TJobKind)
Q_DECLARE_METATYPE(vrs::TJobResult)
