// What makes device work safe to start: the set a write replaces is kept
// first, a job can be stopped between chunks, and its progress counts bytes.
#include "programmer/programmer_controller.h"

#include "config/config_file.h"
#include "config/json.h"
#include "link/tasks.h"
#include "ui/core/prompt.h"

namespace vrs {

namespace {

// "ПЛМ-3 (asudd), ЗМТ (whmeter)" for the members of a set text.
QString MemberList(const QByteArray &setText)
{
    const std::optional<JsonValue> set = setText.isEmpty() ? std::nullopt : Parse(setText);
    if (!set || !set->isObject())
        return setText.isEmpty() ? QStringLiteral("ничего") : QStringLiteral("нечитаемая конфигурация");
    if (set->size() == 0)
        return QStringLiteral("ничего");
    static const QList<QPair<QString, QString>> kTitles = {
        {QStringLiteral("asudd"), QStringLiteral("ПЛМ-3")},
        {QStringLiteral("ntrv"), QStringLiteral("НТРВ-3")},
        {QStringLiteral("whmeter"), QStringLiteral("ЗМТ")},
    };
    QStringList names;
    for (const QString &key : set->keys()) {
        QString title;
        for (const auto &t : kTitles)
            if (t.first == key)
                title = t.second;
        names << (title.isEmpty() ? key : QStringLiteral("%1 (%2)").arg(title, key));
    }
    names.removeDuplicates();
    return names.join(QStringLiteral(", "));
}

uint32_t ChunkOf(TProgTask *task)
{
    if (auto *write = dynamic_cast<TWriteTask *>(task))
        return write->ChunkSize();
    if (auto *read = dynamic_cast<TReadTask *>(task))
        return read->ChunkSize();
    return 0;
}

} // namespace

void ProgrammerController::ClearJobMarks()
{
    FCancelRequested = false;
    FDeviceTouched = false;
    FBackupPath.clear();
    FImage.clear();
    FProgressKept = false;
    ResetProgress();
}

void ProgrammerController::KeepProgressFull()
{
    const int total = int(qMax<uint64_t>(1, FMode == pmFirmware ? FFlashTotal : FProgressTotal));
    emit progressChanged(0, total, total);
    FProgressKept = true;
}

void ProgrammerController::Progress(TProgTask *task, uint32_t position, uint32_t total)
{
    // The task reports the offset of the chunk it has just had confirmed;
    // the figure shown counts that chunk, so the last one reaches the total.
    const uint64_t done = qMin<uint64_t>(uint64_t(position) + ChunkOf(task), total);
    if (FMode == pmFirmware) {
        emit progressChanged(0, int(FFlashDone + done), int(FFlashTotal));
        return;
    }
    FProgressTotal = total;
    emit progressChanged(0, int(done), int(total));
}

void ProgrammerController::Cancel()
{
    if (!CancelEnabled())
        return;
    FCancelRequested = true;
    ShowStatus(QStringLiteral("Отмена: задание остановится после текущего блока данных..."));
    if (TProgTask *task = FCollector->CurrentTask())
        task->RequestStop();
    // A step waiting on the job timer (a question to come) ends here.
    if (FStateTimer.isActive() && FJobTag != jsNone) {
        FStateTimer.stop();
        FJobTag = jsNone;
        EndIfCancelled();
    }
    Refresh();
}

bool ProgrammerController::EndIfCancelled(QString *text)
{
    if (!FCancelRequested || !JobRunning())
        return false;
    QString state;
    if (FMode == pmFirmware) {
        state = FDeviceTouched
            ? QStringLiteral("Обновление прошивки отменено. В устройстве может не быть рабочей прошивки: оно "
                             "остаётся в режиме загрузчика, запустите обновление снова.")
            : QStringLiteral("Обновление прошивки отменено. Устройство не изменено.");
    } else if (FMode == pmReadConfig) {
        state = QStringLiteral("Чтение конфигурации отменено. Устройство не изменено.");
    } else if (!FDeviceTouched) {
        state = QStringLiteral("Запись конфигурации отменена. Устройство не изменено.");
    } else {
        state = QStringLiteral("Запись конфигурации отменена. Конфигурация в устройстве записана не полностью.");
        state += FBackupPath.isEmpty()
            ? QStringLiteral(" Резервной копии прежней конфигурации нет.")
            : QStringLiteral(" Резервная копия прежней конфигурации: ") + FBackupPath;
    }
    if (text)
        *text = state;
    else
        ShowStatus(state);
    ResetProgress();
    // Once the device has been written to, the state it is left in is worth
    // a box of its own, as for a write that failed.
    Finish(false, FDeviceTouched && FMode != pmReadConfig ? state : QString());
    return true;
}

bool ProgrammerController::KeepBackup()
{
    BackupStore::Saved saved;
    QString error;
    if (!FBackups.Save(FSerialNumber, FImage, &saved, &error)) {
        const QString text = error + QStringLiteral(" Запись отменена: устройство не изменено.");
        ShowStatus(QStringLiteral("Ошибка: ") + text);
        if (FPrompt)
            FPrompt->Show(Prompt::Kind::Error, QStringLiteral("Ошибка"), text);
        return false;
    }
    if (saved.IsEmpty()) {
        ShowStatus(QStringLiteral("Резервная копия не нужна: конфигурация в устройстве пуста."));
        return true;
    }
    FBackupPath = saved.Shown();
    ShowStatus(QStringLiteral("Резервная копия конфигурации устройства: ") + FBackupPath);
    emit backupSaved(FBackupPath);
    return true;
}

bool ProgrammerController::AskReplaceWholeSet(const QByteArray &storedText)
{
    return FPrompt
        && FPrompt->Ask(QStringLiteral("Восстановление конфигурации"),
                         QStringLiteral("Вся конфигурация устройства будет заменена.\r\n"
                                        "Сейчас в устройстве: %1.\r\nБудет записано: %2.\r\nПродолжить?")
                             .arg(MemberList(storedText), MemberList(FDocument)));
}

} // namespace vrs
