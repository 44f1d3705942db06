// Writing a configuration into a device: a document merged into the set it
// holds, or a whole set restored.
#include "programmer/config_jobs.h"

#include "config/json.h"
#include "devices/device_types.h"
#include "link/task_collector.h"
#include "link/tasks.h"
#include "programmer/config_image.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <array>

namespace vrs {

namespace {

constexpr uint8_t kWriteConfigCode = 7;
constexpr uint32_t kConfigAddress = 0;

// "ПЛМ-3 (asudd), ЗМТ (whmeter)" for the members of a set text.
QString MemberList(const QByteArray &setText)
{
    const std::optional<TJsonValue> set = setText.isEmpty() ? std::nullopt : Parse(setText);
    if (!set || !set->isObject())
        return setText.isEmpty() ? QStringLiteral("ничего") : QStringLiteral("нечитаемая конфигурация");
    if (set->size() == 0)
        return QStringLiteral("ничего");
    QStringList names;
    for (const QString &key : set->keys()) {
        const TDeviceDescriptor *type = FindDeviceTypeByKey(key);
        names << (type ? QStringLiteral("%1 (%2)").arg(type->Title, key) : key);
    }
    names.removeDuplicates();
    return names.join(QStringLiteral(", "));
}

} // namespace

// A cancel asked before the write begins ends the job with the device
// unchanged; once it has begun, the transfer stops after its chunk.
const TDeviceJob::TStep TConfigWriteJob::kWriteSteps[StepCount] = {
    // step        success     failure       success, cancel  failure, cancel  paused stops  writes
    {ReadStored,   CheckImage, AskOverwrite, EndCancelled,    EndCancelled,    false, true,  false},
    {CheckImage,   KeepBackup, EndFailed,    EndCancelled,    EndCancelled,    true,  false, false},
    {AskOverwrite, Write,      EndFailed,    EndCancelled,    EndCancelled,    true,  false, false},
    {AskReplace,   KeepBackup, EndFailed,    EndCancelled,    EndCancelled,    false, false, false},
    {KeepBackup,   Merge,      EndFailed,    EndCancelled,    EndFailed,       false, false, false},
    {Merge,        Write,      EndFailed,    EndCancelled,    EndCancelled,    false, false, false},
    {Write,        Verify,     EndFailed,    EndCancelled,    EndCancelled,    false, true,  true},
    // A verification that has begun runs to its end; on a failure the
    // cancel stands in for the question.
    {Verify,       EndOk,      AskRewrite,   EndOk,           EndCancelled,    false, false, true},
    {AskRewrite,   Write,      EndFailed,    EndCancelled,    EndCancelled,    true,  false, true},
};

// A restore takes the same steps but the merge: the question naming what
// the whole set replaces comes before the backup, and the set is written
// as it is.
const TDeviceJob::TStep *TConfigWriteJob::RestoreSteps()
{
    static const std::array<TStep, StepCount> steps = [] {
        std::array<TStep, StepCount> t;
        std::copy(std::begin(kWriteSteps), std::end(kWriteSteps), t.begin());
        t[CheckImage].onSuccess = AskReplace;
        t[KeepBackup].onSuccess = Write;
        return t;
    }();
    return steps.data();
}

TConfigWriteJob::TConfigWriteJob(TJobKind kind, TJobHost &host, TDeviceType type, const QByteArray &document,
                                 const TBackupStore &store, const QString &source)
    : TConfigJob(kind, host, kind == TJobKind::Restore ? RestoreSteps() : kWriteSteps, StepCount)
    , FType(type)
    , FDocument(document)
    , FStore(store)
    , FSource(source)
{
}

void TConfigWriteJob::Run(int step)
{
    switch (Step(step)) {
    case ReadStored:
        TConfigJob::ReadStored();
        break;
    case CheckImage:
        TConfigJob::CheckImage(false);
        break;
    case AskOverwrite: {
        const bool yes = Ask(QStringLiteral("Предупреждение"),
                             QStringLiteral("Записанная конфигурация повреждена!\r\n"
                                            "Запись текущей конфигурации сотрет другие записи!\r\n"
                                            "Продолжить?"));
        if (yes)
            Status(QStringLiteral("Резервная копия не сделана: конфигурацию устройства прочитать не удалось."));
        StepEnded(yes);
        break;
    }
    case AskReplace:
        StepEnded(Ask(QStringLiteral("Восстановление конфигурации"),
                      QStringLiteral("Вся конфигурация устройства будет заменена.\r\n"
                                     "Сейчас в устройстве: %1.\r\nБудет записано: %2.\r\nПродолжить?")
                          .arg(MemberList(Text()), MemberList(FDocument))));
        break;
    case KeepBackup:
        Keep();
        break;
    case Merge:
        FDocument = MergeConfiguration(Text(), FDocument, FType);
        StepEnded(true);
        break;
    case Write:
        WriteDocument();
        break;
    case Verify:
        Queue(std::make_unique<TVerifyConfTask>(), [this](TProgTask *, TTaskState state, QString &text) {
            if (state == tsFailed) {
                ResetProgress();
                StepEnded(false, &text);
            } else if (state == tsDone) {
                // The verification's line is the last of the job: it says
                // where the old set went.
                if (!BackupPath().isEmpty())
                    text += QStringLiteral(" Резервная копия прежней конфигурации: ") + BackupPath();
                StepEnded(true, &text);
            }
        });
        break;
    case AskRewrite:
        StepEnded(Ask(QStringLiteral("Ошибка"), QStringLiteral("Ошибка верификации конфигурации!\r\nПовторить запись?")));
        break;
    case StepCount:
        break;
    }
}

bool TConfigWriteJob::Ask(const QString &title, const QString &question)
{
    Prompt *prompt = JobPrompt();
    return prompt && prompt->Ask(title, question);
}

void TConfigWriteJob::Keep()
{
    // Nothing goes to the device before the set it holds is safely kept.
    TBackupStore::TSaved saved;
    if (!KeepImage(FStore, &saved, QStringLiteral(" Запись отменена: устройство не изменено."))) {
        StepEnded(false);
        return;
    }
    if (saved.IsEmpty()) {
        Status(QStringLiteral("Резервная копия не нужна: конфигурация в устройстве пуста."));
        StepEnded(true);
        return;
    }
    Status(QStringLiteral("Резервная копия конфигурации устройства: ") + BackupPath());
    Host().JobBackupSaved(BackupPath());
    StepEnded(true);
}

void TConfigWriteJob::WriteDocument()
{
    // The write task reads its bytes from FWork while it runs; nothing
    // touches it again until the task has ended.
    FWork = BuildConfigImage(FDocument);
    auto task = std::make_unique<TWriteTask>(
        kWriteConfigCode, reinterpret_cast<const uint8_t *>(FWork.constData()), uint32_t(FWork.size()),
        kConfigAddress, Host().JobCollector().MaxPacketSize(), QStringLiteral("Запись конфигурации"),
        [this](TProgTask *t, uint32_t, uint32_t pos, uint32_t mx) { ReportProgress(t, pos, mx, true); });
    Queue(std::move(task), [this](TProgTask *, TTaskState state, QString &text) {
        if (state != tsDone)
            ResetProgress();
        if (state == tsFailed) {
            const QString reason = text;
            text = QStringLiteral("Не удалось записать файл. ") + text;
            StepEnded(false, &text, NotWrittenText(reason));
        } else if (state == tsDone) {
            text = QStringLiteral("Конфигурация успещно записана. ") + text;
            StepEnded(true, &text);
        }
    });
}

QString TConfigWriteJob::CancelText(bool deviceChanged) const
{
    if (!deviceChanged)
        return QStringLiteral("Запись конфигурации отменена. Устройство не изменено.");
    return QStringLiteral("Запись конфигурации отменена. Конфигурация в устройстве записана не полностью.")
        + (BackupPath().isEmpty() ? QStringLiteral(" Резервной копии прежней конфигурации нет.")
                                  : QStringLiteral(" Резервная копия прежней конфигурации: ") + BackupPath());
}

QString TConfigWriteJob::NotWrittenText(const QString &reason) const
{
    const QString what = QStringLiteral("Конфигурация не записана в устройство.");
    return reason.isEmpty() ? what : what + QStringLiteral("\r\n") + reason;
}

} // namespace vrs
