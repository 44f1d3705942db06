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
bool writeSetFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    const QByteArray bytes = EncodeConfig(text, kConfigKey);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(path, QStringLiteral("не удалось записать: ") + file.errorString());
        return false;
    }
    return true;
}

// Why a read image is not worth keeping: an intact, empty set.
QString emptySetError(const QByteArray &image)
{
    if (ConfigImageText(image).isEmpty() && ConfigImageCrcOk(image))
        return QStringLiteral("В устройстве пустая конфигурация: сохранять нечего.");
    return QString();
}

const QString kDamagedKept = QStringLiteral("Образ конфигурации в устройстве повреждён; он сохранён целиком: ");

// The device's whole set kept in the backups folder by the programmer's
// backup job; a damaged image is kept as it is, without a question.
bool keepInBackups(DeviceSession &session)
{
    session.Controller().RunBackup();
    return true;
}

// The job names its main file ("backup: PATH"); a damaged image kept whole
// beside a readable set is named here.
void tellDamagedImage(DeviceSession &session)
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
bool readWholeImage(DeviceSession &session)
{
    session.Controller().SetTakeDamagedImage(true);
    session.Recorder().SetNextKind(JournalKind::Backup);
    session.Controller().RunTransfer();
    return true;
}

// Where the read's set went, or why it did not go there after all.
void recordOutcome(DeviceSession &session, const QString &output, const QString &failure)
{
    session.Recorder().Amend([&](TJournalRecord &r) {
        if (failure.isEmpty()) {
            r.backup = journalFileName(output);
        } else {
            r.result = JournalResult::Failed;
            r.message = failure;
        }
    });
}

// A backup of several devices at once: each one's set goes to its own
// folder of the backups, named on that port's lines.
int backupBatch(const DeviceArgs &a)
{
    if (!a.output.isEmpty())
        return usageError(QStringLiteral("backup on several devices takes no -o: each set goes into the "
                                         "backups folder"));
    QStringList ports;
    if (!resolvePorts(a, &ports))
        return kExitDeviceFailed;
    BatchJob job{dtNone, pmReadConfig, QByteArray(), keepInBackups, false, {}};
    job.after = [](DeviceSession &session) {
        tellDamagedImage(session);
        return QString();
    };
    return runBatch(a, ports, job);
}

} // namespace

int cmdBackup(const CommandArgs &args)
{
    DeviceArgs a;
    if (!readDeviceArgs(args, &a))
        return kExitUsage;
    if (!a.files.isEmpty())
        return usageError(QStringLiteral("backup takes no arguments; -o names the file"));
    if (a.force && a.output.isEmpty())
        return usageError(QStringLiteral("--force goes with -o"));
    if (isBatch(a))
        return backupBatch(a);
    if (!outputAllowed(a))
        return kExitDeviceFailed;
    QString port;
    if (!resolvePort(a.ports.first(), &port))
        return kExitDeviceFailed;
    DeviceSession session(a, port, dtNone, pmReadConfig);
    if (a.output.isEmpty()) {
        if (!session.Run([&] { return keepInBackups(session); }))
            return kExitDeviceFailed;
        tellDamagedImage(session);
        return kExitOk;
    }
    if (!session.Run([&] { return readWholeImage(session); }))
        return kExitDeviceFailed;

    const QByteArray image = session.Controller().LastImage();
    if (const QString empty = emptySetError(image); !empty.isEmpty()) {
        recordOutcome(session, a.output, empty);
        fail(empty);
        return kExitDeviceFailed;
    }
    const QByteArray text = ConfigImageText(image);
    const std::optional<JsonValue> set = Parse(text);
    if (!set || !set->isObject()) {
        const QString why = QStringLiteral("Конфигурация в устройстве не является набором настроек (объектом JSON); "
                                           "без -o образ сохранится целиком в папке резервных копий.");
        recordOutcome(session, a.output, why);
        fail(why);
        return kExitDeviceFailed;
    }
    if (!ConfigImageCrcOk(image))
        note(QStringLiteral("Контрольная сумма конфигурации в устройстве не совпадает: сохранено то, что прочитано."));
    if (!outputAllowed(a) || !writeSetFile(a.output, text)) {
        recordOutcome(session, a.output, QStringLiteral("Набор настроек не сохранён в «%1».").arg(a.output));
        return kExitDeviceFailed;
    }
    recordOutcome(session, a.output, QString());
    return kExitOk;
}

int cmdRestore(const CommandArgs &args)
{
    DeviceArgs a;
    if (!readDeviceArgs(args, &a))
        return kExitUsage;
    if (a.files.size() != 1)
        return usageError(QStringLiteral("restore takes one FILE"));
    const QString &file = a.files.first();
    // The whole set goes back as it is; it must at least be a configuration.
    JsonValue root;
    QByteArray bytes;
    if (!readConfigInput(file, &root, nullptr, &bytes))
        return kExitDeviceFailed;
    const DeviceType type = RecognizeDeviceType(root);
    if (type == dtNone) {
        fail(file, QStringLiteral("не является файлом конфигурации: в нём нет настроек %1.")
                       .arg(DocumentTypeTitles()));
        return kExitDeviceFailed;
    }
    return runConfigWrite(a, type, PrintCompact(root), true, journalFileName(file), bytes);
}

} // namespace vrs::ctl
