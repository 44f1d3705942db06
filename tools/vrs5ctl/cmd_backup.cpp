// backup and restore: a device's whole configuration set kept in a file,
// and written back as it was.
#include "command.h"
#include "command_line.h"
#include "batch.h"
#include "device_session.h"

#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_types.h"
#include "programmer/backup_store.h"
#include "programmer/config_image.h"
#include "programmer/config_jobs.h"

#include <QSaveFile>

namespace vrs::ctl {

namespace {

// The set text exactly as the device holds it, as a configuration file.
bool WriteSetFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    const QByteArray bytes = EncodeConfig(text, kConfigKey);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Fail(path, QStringLiteral("не удалось записать: ") + file.errorString());
        return false;
    }
    return true;
}

// Why a read image is not worth keeping: an intact, empty set.
QString EmptySetError(const QByteArray &image)
{
    if (ConfigImageText(image).isEmpty() && ConfigImageCrcOk(image))
        return QStringLiteral("В устройстве пустая конфигурация: сохранять нечего.");
    return QString();
}

const QString kDamagedKept = QStringLiteral("Образ конфигурации в устройстве повреждён; он сохранён целиком: ");

// The device's whole set kept in the backups folder by the programmer's
// backup job; a damaged image is kept as it is, without a question.
bool KeepInBackups(TDeviceSession &session)
{
    session.Controller().RunBackup();
    return true;
}

// The job names its main file ("backup: PATH"); a damaged image kept whole
// beside a readable set is named here.
void TellDamagedImage(TDeviceSession &session)
{
    const auto *job = dynamic_cast<const TBackupJob *>(session.Controller().Job());
    if (!job || job->Kept().damaged.isEmpty())
        return;
    session.Out().Line(kDamagedKept + job->Kept().damaged);
    if (job->Kept().damaged != job->Kept().Shown())
        session.Out().Line(QStringLiteral("backup: ") + job->Kept().damaged);
}

// The read of one device for a backup into a file of the user's, which
// the journal records as a backup; a damaged image is what a backup must
// keep most of all.
bool ReadWholeImage(TDeviceSession &session)
{
    session.Controller().SetTakeDamagedImage(true);
    session.Recorder().SetNextKind(TJournalKind::Backup);
    session.Controller().RunTransfer();
    return true;
}

// Where the read's set went, or why it did not go there after all.
void RecordOutcome(TDeviceSession &session, const QString &output, const QString &failure)
{
    session.Recorder().Amend([&](TJournalRecord &r) {
        if (failure.isEmpty()) {
            r.backup = JournalFileName(output);
        } else {
            r.result = TJournalResult::Failed;
            r.message = failure;
        }
    });
}

// A backup of several devices at once: each one's set goes to its own
// folder of the backups, named on that port's lines.
int BackupBatch(const TDeviceArgs &a)
{
    if (!a.output.isEmpty())
        return UsageError(QStringLiteral("backup on several devices takes no -o: each set goes into the "
                                         "backups folder"));
    QStringList ports;
    if (!ResolvePorts(a, &ports))
        return kExitDeviceFailed;
    TBatchJob job{dtNone, pmReadConfig, QByteArray(), KeepInBackups, false, {}};
    job.after = [](TDeviceSession &session) {
        TellDamagedImage(session);
        return QString();
    };
    return RunBatch(a, ports, job);
}

} // namespace

int CmdBackup(const TCommandArgs &args)
{
    TDeviceArgs a;
    if (!ReadDeviceArgs(args, &a))
        return kExitUsage;
    if (!a.files.isEmpty())
        return UsageError(QStringLiteral("backup takes no arguments; -o names the file"));
    if (a.force && a.output.isEmpty())
        return UsageError(QStringLiteral("--force goes with -o"));
    if (IsBatch(a))
        return BackupBatch(a);
    if (!OutputAllowed(a))
        return kExitDeviceFailed;
    QString port;
    if (!ResolvePort(a.ports.first(), &port))
        return kExitDeviceFailed;
    TDeviceSession session(a, port, dtNone, pmReadConfig);
    if (a.output.isEmpty()) {
        if (!session.Run([&] { return KeepInBackups(session); }))
            return kExitDeviceFailed;
        TellDamagedImage(session);
        return kExitOk;
    }
    if (!session.Run([&] { return ReadWholeImage(session); }))
        return kExitDeviceFailed;

    const QByteArray image = session.Controller().LastImage();
    if (const QString empty = EmptySetError(image); !empty.isEmpty()) {
        RecordOutcome(session, a.output, empty);
        Fail(empty);
        return kExitDeviceFailed;
    }
    const QByteArray text = ConfigImageText(image);
    const std::optional<TJsonValue> set = Parse(text);
    if (!set || !set->isObject()) {
        const QString why = QStringLiteral("Конфигурация в устройстве не является набором настроек (объектом JSON); "
                                           "без -o образ сохранится целиком в папке резервных копий.");
        RecordOutcome(session, a.output, why);
        Fail(why);
        return kExitDeviceFailed;
    }
    if (!ConfigImageCrcOk(image))
        Note(QStringLiteral("Контрольная сумма конфигурации в устройстве не совпадает: сохранено то, что прочитано."));
    if (!OutputAllowed(a) || !WriteSetFile(a.output, text)) {
        RecordOutcome(session, a.output, QStringLiteral("Набор настроек не сохранён в «%1».").arg(a.output));
        return kExitDeviceFailed;
    }
    RecordOutcome(session, a.output, QString());
    return kExitOk;
}

int CmdRestore(const TCommandArgs &args)
{
    TDeviceArgs a;
    if (!ReadDeviceArgs(args, &a))
        return kExitUsage;
    if (a.files.size() != 1)
        return UsageError(QStringLiteral("restore takes one FILE"));
    const QString &file = a.files.first();
    // The whole set goes back as it is; it must at least be a configuration.
    TJsonValue root;
    QByteArray bytes;
    if (!ReadConfigInput(file, &root, nullptr, &bytes))
        return kExitDeviceFailed;
    const TDeviceType type = RecognizeDeviceType(root);
    if (type == dtNone) {
        Fail(file, QStringLiteral("не является файлом конфигурации: в нём нет настроек %1.")
                       .arg(DocumentTypeTitles()));
        return kExitDeviceFailed;
    }
    return RunConfigWrite(a, type, PrintCompact(root), true, JournalFileName(file), bytes);
}

} // namespace vrs::ctl
