/*
 * Keeps configuration images read from devices as files in a folder per device, and lists them
 * back newest first. Save checks the image's CRC and whether its text parses as a JSON object. It
 * then picks a time-stamped base name that neither suffix uses yet, writes the raw image as ".bin"
 * when it is unsound or unreadable, and writes the encoded text as ".vr5" when it is readable.
 * List scans the same folder, and both reach it through DeviceFolder, so they always agree on the
 * path for a serial.
 */
#include "programmer/backup_store.h"

#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "programmer/config_image.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace vrs {

namespace {

// Used both to name files in Save and to read the stamp back in List; List reads only the first 15
// characters of a base name, so a numbered name such as "<stamp>-2" still parses.
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// A serial number comes from the device: whatever it holds must not reach
// outside the backups folder or make a name the file system refuses.
QString FolderNameOf(const QString &serial)
{
    QString name;
    // The serial is trimmed first; then each character that is not an ASCII letter or digit, '-',
    // '_' or '.' becomes '_'. For example, "ab/c" becomes "ab_c", so no separator can climb out of
    // the backups folder.
    for (QChar c : serial.trimmed()) {
        const bool safe = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-')
            || c == QLatin1Char('_') || c == QLatin1Char('.');
        name += safe ? c : QLatin1Char('_');
    }
    // Only a serial that is empty after trimming gives "unknown"; a serial of only "/" gives "_".
    if (name.isEmpty())
        return QStringLiteral("unknown");
    // A leading dot becomes '_', so ".x" gives "_x", and the name can never be "." or "..".
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name;
}

bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Не удалось сохранить резервную копию конфигурации «%1»: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace

TBackupStore::TBackupStore(const QString &folder)
    : FFolder(folder.isEmpty() ? DefaultFolder() : folder)
{
}

QString TBackupStore::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

QString TBackupStore::DeviceFolder(const QString &serial) const
{
    return FFolder + QLatin1Char('/') + FolderNameOf(serial);
}

bool TBackupStore::Save(const QString &serial, const QByteArray &image, TSaved *saved, QString *error,
                       const QDateTime &when) const
{
    *saved = TSaved();
    // Cases: sound with an object text gives ".vr5" only; sound with a non-object text gives
    // ".bin" only; unsound with an object text gives both; unsound otherwise gives ".bin" only. An
    // image whose length field is wrong has empty text and fails the CRC, so it goes to ".bin".
    const bool sound = ConfigImageCrcOk(image);
    const QByteArray text = ConfigImageText(image);
    if (sound && text.isEmpty())
        return true;
    const std::optional<TJsonValue> set = text.isEmpty() ? std::nullopt : Parse(text);
    const bool readable = set && set->isObject();

    const QString folder = DeviceFolder(serial);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Не удалось создать папку резервных копий «%1».").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Two backups in one second get a number; neither replaces the other.
    const QString stamp = when.toString(kStampFormat);
    QString base;
    // Tries "<stamp>", then "<stamp>-2", "<stamp>-3" and so on. A base counts as free only when
    // neither suffix exists, so the two files of one save share one base.
    for (int n = 1;; ++n) {
        base = folder + QLatin1Char('/') + stamp + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (!QFileInfo::exists(base + QStringLiteral(".vr5")) && !QFileInfo::exists(base + QStringLiteral(".bin")))
            break;
    }
    if (!sound || !readable) {
        if (!WriteWhole(base + QStringLiteral(".bin"), image, error))
            return false;
        saved->damaged = base + QStringLiteral(".bin");
    }
    if (readable) {
        // The text as the device held it, so that writing it back restores
        // the same bytes.
        if (!WriteWhole(base + QStringLiteral(".vr5"), EncodeConfig(text, kConfigKey), error)) {
            // If the ".vr5" fails, the ".bin" just written is removed and cleared, so the caller
            // sees nothing kept and no half backup stays behind.
            if (!saved->damaged.isEmpty())
                QFile::remove(saved->damaged);
            saved->damaged.clear();
            return false;
        }
        saved->config = base + QStringLiteral(".vr5");
    }
    return true;
}

QList<TBackupEntry> TBackupStore::List(const QString &serial) const
{
    QList<TBackupEntry> entries;
    const QDir dir(DeviceFolder(serial));
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.vr5"), QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo &info : files) {
        TBackupEntry entry;
        entry.path = info.filePath();
        entry.damaged = info.suffix() == QLatin1String("bin");
        // If the stamp does not parse, the file's modification time is used instead.
        entry.when = QDateTime::fromString(info.completeBaseName().left(kStampFormat.size()), kStampFormat);
        if (!entry.when.isValid())
            entry.when = info.lastModified();
        entries << entry;
    }
    // Newest first; a ".vr5" before the ".bin" of the same read.
    const auto key = [](const TBackupEntry &e) {
        // Compared in descending order: newer time first; for equal stamps the numbered base
        // ("-2") comes before the plain one, and !damaged puts ".vr5" before ".bin".
        return std::make_tuple(e.when, QFileInfo(e.path).completeBaseName(), !e.damaged);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const TBackupEntry &a, const TBackupEntry &b) { return key(a) > key(b); });
    return entries;
}

} // namespace vrs
