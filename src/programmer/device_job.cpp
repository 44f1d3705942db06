#include "programmer/device_job.h"

#include "link/task_collector.h"
#include "link/tasks.h"

namespace vrs {

namespace {

uint32_t ChunkOf(TProgTask *task)
{
    if (auto *write = dynamic_cast<TWriteTask *>(task))
        return write->ChunkSize();
    if (auto *read = dynamic_cast<TReadTask *>(task))
        return read->ChunkSize();
    return 0;
}

} // namespace

TDeviceJob::TDeviceJob(TJobKind kind, TJobHost &host, const TStep *steps, int count)
    : FKind(kind), FHost(host), FSteps(steps), FCount(count)
{
    for (int i = 0; i < count; ++i)
        Q_ASSERT(steps[i].step == i);
}

TDeviceJob::~TDeviceJob() = default;

const TDeviceJob::TStep &TDeviceJob::Row(int step) const
{
    Q_ASSERT(step >= 0 && step < FCount);
    return FSteps[step];
}

QString TDeviceJob::NotWrittenText(const QString &) const
{
    return QString();
}

void TDeviceJob::Start()
{
    GoTo(FSteps[0].step);
}

void TDeviceJob::GoTo(int step)
{
    FStep = step;
    if (Row(step).paused)
        FHost.JobPause();
    else
        Run(step);
}

void TDeviceJob::RunPausedStep()
{
    if (!Ended() && Row(FStep).paused)
        Run(FStep);
}

void TDeviceJob::Cancel(bool pauseDropped)
{
    if (Ended())
        return;
    FCancelAsked = true;
    if (TProgTask *task = FHost.JobCollector().CurrentTask())
        task->RequestStop();
    if (pauseDropped)
        EndWithCancel(nullptr);
}

void TDeviceJob::Break(bool lost)
{
    if (Ended())
        return;
    const QString box = lost ? NotWrittenText(QStringLiteral("Ошибка: %1.").arg(TTaskCollector::LineLostText()))
                             : QString();
    End(TJobResult::Failed, FLastLine, box);
}

void TDeviceJob::StepEnded(bool success, QString *line, const QString &box)
{
    if (Ended())
        return;
    const TStep &row = Row(FStep);
    const int next = FCancelAsked ? (success ? row.onSuccessCancelled : row.onFailureCancelled)
                                  : (success ? row.onSuccess : row.onFailure);
    // The line the collector shows next, when the step ends inside a task's
    // callback, is the job's last.
    const QString closing = line && !line->isEmpty() ? *line : FLastLine;
    switch (next) {
    case EndCancelled:
        EndWithCancel(line);
        return;
    case EndOk:
        End(TJobResult::Ok, closing, QString());
        return;
    case EndFailed:
        End(TJobResult::Failed, closing, box);
        return;
    default:
        GoTo(next);
        return;
    }
}

void TDeviceJob::EndWithCancel(QString *line)
{
    const TStep &row = Row(FStep);
    const QString text = CancelText(row.writes);
    // The last line says what the device holds.  A stopped transfer's own
    // line only repeats that it was stopped; any other keeps its line.
    if (line) {
        if (!row.stops && !line->isEmpty())
            Status(*line);
        *line = text;
    } else {
        Status(text);
    }
    ResetProgress();
    // Once the device has been written to, the state it is left in is worth
    // a box of its own, as for a write that failed.
    End(TJobResult::Cancelled, text, row.writes ? text : QString());
}

void TDeviceJob::End(TJobResult result, const QString &closing, const QString &box)
{
    FResult = result;
    FStep = result == TJobResult::Ok ? EndOk : result == TJobResult::Failed ? EndFailed : EndCancelled;
    FHost.JobEnded(result, closing, box);
}

void TDeviceJob::Queue(std::unique_ptr<TProgTask> task,
                       std::function<void(TProgTask *task, TTaskState state, QString &text)> onState)
{
    // A task queued after a cancel was asked stops at its first chunk.
    if (FCancelAsked)
        task->RequestStop();
    FHost.JobCollector().AddTask(std::move(task), [this, onState](TProgTask *t, TTaskState s, QString &text) {
        if (Ended())
            return;
        onState(t, s, text);
        if (!text.isEmpty())
            FLastLine = text;
    });
}

void TDeviceJob::ReportProgress(TProgTask *task, uint32_t position, uint32_t total, bool writing)
{
    if (Ended())
        return;
    // The task reports the offset of the chunk it has just had confirmed;
    // the figure shown counts that chunk, so the last one reaches the total.
    const qint64 done = qMin<qint64>(qint64(position) + ChunkOf(task), total);
    if (writing && done > position)
        FBytesWritten += done - position;
    ShowProgress(done, total);
}

void TDeviceJob::ShowProgress(qint64 done, qint64 total)
{
    FProgressTotal = total;
    FHost.JobProgress(int(done), int(total));
}

void TDeviceJob::Status(const QString &text)
{
    FLastLine = text;
    FHost.JobStatus(text);
}

void TDeviceJob::ResetProgress()
{
    FProgressTotal = 0;
    FHost.JobProgressReset();
}

} // namespace vrs
