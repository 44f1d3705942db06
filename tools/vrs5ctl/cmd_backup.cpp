// backup and restore: a device's whole configuration set kept in a file,
// and written back as it was.
#include "command.h"
#include "device_session.h"

#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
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

} // namespace

int cmdBackup(const QStringList &args)
{
    DeviceArgs a;
    if (!parseDeviceArgs(args, kOptOutput | kOptForce, &a) || !a.files.isEmpty() || (a.force && a.output.isEmpty()))
        return kShowUsage;
    if (!outputAllowed(a))
        return kExitDeviceFailed;
    QString port;
    if (!resolvePort(a.ports.first(), &port))
        return kExitDeviceFailed;
    DeviceSession session(a, port, dtNone, pmReadConfig);
    // A damaged image is what a backup must keep most of all.
    session.Controller().SetTakeDamagedImage(true);
    QString serial;
    if (!session.Run([&] {
            serial = session.Controller().SerialNumber();
            session.Controller().RunTransfer();
            return true;
        }))
        return kExitDeviceFailed;
    const QByteArray image = session.Controller().LastImage();
    const QByteArray text = ConfigImageText(image);
    if (text.isEmpty() && ConfigImageCrcOk(image)) {
        fail(QStringLiteral("В устройстве пустая конфигурация: сохранять нечего."));
        return kExitDeviceFailed;
    }

    if (a.output.isEmpty()) {
        BackupStore::Saved saved;
        QString error;
        if (!BackupStore().Save(serial, image, &saved, &error)) {
            fail(error);
            return kExitDeviceFailed;
        }
        if (!saved.damaged.isEmpty())
            note(QStringLiteral("Образ конфигурации в устройстве повреждён; он сохранён целиком: ") + saved.damaged);
        QByteArray lines;
        for (const QString &path : {saved.config, saved.damaged})
            if (!path.isEmpty())
                lines += "backup: " + path.toUtf8() + '\n';
        std::fputs(lines.constData(), stderr);
        return kExitOk;
    }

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

int cmdRestore(const QStringList &args)
{
    DeviceArgs a;
    if (!parseDeviceArgs(args, kOptAnswer, &a) || a.files.size() != 1)
        return kShowUsage;
    const QString &file = a.files.first();
    // The whole set goes back as it is; it must at least be a configuration.
    JsonValue root;
    if (!readConfigInput(file, &root))
        return kExitDeviceFailed;
    const DeviceType type = RecognizeDeviceType(root);
    if (type == dtNone) {
        fail(file, QStringLiteral("не является файлом конфигурации: в нём нет настроек ПЛМ-3, НТРВ-3 или ЗМТ."));
        return kExitDeviceFailed;
    }
    return runConfigWrite(a, type, PrintCompact(root), true);
}

} // namespace vrs::ctl
