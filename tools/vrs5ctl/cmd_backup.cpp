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

#include <QSaveFile>

#include <cstdio>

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

// Keeps the image the session read in the backups folder under the
// device's serial number.  Returns why it could not, empty when kept.
QString keepInBackups(DeviceSession &session, BackupStore::Saved *saved)
{
    const QByteArray image = session.Controller().LastImage();
    QString error = emptySetError(image);
    if (!error.isEmpty())
        return error;
    if (!BackupStore().Save(session.SerialNumber(), image, saved, &error))
        return error;
    return QString();
}

const QString kDamagedKept = QStringLiteral("Образ конфигурации в устройстве повреждён; он сохранён целиком: ");

// The read of one device in a backup run; a damaged image is what a backup
// must keep most of all.
bool readWholeImage(DeviceSession &session)
{
    session.Controller().SetTakeDamagedImage(true);
    session.Controller().RunTransfer();
    return true;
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
    BatchJob job{dtNone, pmReadConfig, QByteArray(), readWholeImage, false, {}};
    job.after = [](DeviceSession &session) {
        BackupStore::Saved saved;
        const QString error = keepInBackups(session, &saved);
        if (!saved.damaged.isEmpty())
            session.Out().Line(kDamagedKept + saved.damaged);
        for (const QString &path : {saved.config, saved.damaged})
            if (!path.isEmpty())
                session.Out().Line(QStringLiteral("backup: ") + path);
        return error;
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
    if (!session.Run([&] { return readWholeImage(session); }))
        return kExitDeviceFailed;

    if (a.output.isEmpty()) {
        BackupStore::Saved saved;
        const QString error = keepInBackups(session, &saved);
        if (!error.isEmpty()) {
            fail(error);
            return kExitDeviceFailed;
        }
        if (!saved.damaged.isEmpty())
            note(kDamagedKept + saved.damaged);
        QByteArray lines;
        for (const QString &path : {saved.config, saved.damaged})
            if (!path.isEmpty())
                lines += "backup: " + path.toUtf8() + '\n';
        std::fputs(lines.constData(), stderr);
        return kExitOk;
    }

    const QByteArray image = session.Controller().LastImage();
    if (const QString empty = emptySetError(image); !empty.isEmpty()) {
        fail(empty);
        return kExitDeviceFailed;
    }
    const QByteArray text = ConfigImageText(image);
    const std::optional<JsonValue> set = Parse(text);
    if (!set || !set->isObject()) {
        fail(QStringLiteral("Конфигурация в устройстве не является набором настроек (объектом JSON); "
                            "без -o образ сохранится целиком в папке резервных копий."));
        return kExitDeviceFailed;
    }
    if (!ConfigImageCrcOk(image))
        note(QStringLiteral("Контрольная сумма конфигурации в устройстве не совпадает: сохранено то, что прочитано."));
    if (!outputAllowed(a) || !writeSetFile(a.output, text))
        return kExitDeviceFailed;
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
    if (!readConfigInput(file, &root))
        return kExitDeviceFailed;
    const DeviceType type = RecognizeDeviceType(root);
    if (type == dtNone) {
        fail(file, QStringLiteral("не является файлом конфигурации: в нём нет настроек %1.")
                       .arg(DocumentTypeTitles()));
        return kExitDeviceFailed;
    }
    return runConfigWrite(a, type, PrintCompact(root), true);
}

} // namespace vrs::ctl
