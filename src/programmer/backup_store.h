#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vrs {

// One kept configuration of a device.
struct TBackupEntry {
    QString path;
    QDateTime when;   // from the file name; the file's time when the name has none
    // A stored image that failed its CRC check, or whose text is not a
    // configuration set, kept whole as ".bin"; it cannot be written back.
    bool damaged = false;
};

// The configurations read from devices before they were overwritten:
// "<folder>/<serial number, or "unknown">/<yyyyMMdd-HHmmss>.vr5", the whole
// set the device held as a configuration file.  Files are written whole or
// not at all, and a backup never replaces an earlier one.
class TBackupStore {
public:
    // folder: where the device folders go; empty means the per-user data
    // folder's "backups".
    explicit TBackupStore(const QString &folder = QString());

    static QString DefaultFolder();
    const QString &Folder() const { return FFolder; }
    // The folder of one device's backups.
    QString DeviceFolder(const QString &serial) const;

    struct TSaved {
        QString config;    // the ".vr5", empty when the image held no readable set
        QString damaged;   // the ".bin", empty when the image was sound
        // Nothing was kept because the device held an empty set.
        bool IsEmpty() const { return config.isEmpty() && damaged.isEmpty(); }
        // The file to name to the user: the ".vr5" when there is one.
        QString Shown() const { return config.isEmpty() ? damaged : config; }
    };

    // Keeps the configuration image read from a device (length, text, CRC).
    // A sound image whose text is a JSON object becomes a ".vr5" holding that
    // text exactly; an image that fails its CRC check, or whose text is not
    // an object, is kept whole as ".bin", beside a ".vr5" when its text still
    // reads as a set.  An empty set keeps nothing and succeeds.  False with
    // a message naming the folder when a file could not be written; nothing
    // half-written is left behind.
    bool Save(const QString &serial, const QByteArray &image, TSaved *saved, QString *error,
              const QDateTime &when = QDateTime::currentDateTime()) const;

    // A device's backups, newest first.
    QList<TBackupEntry> List(const QString &serial) const;

private:
    QString FFolder;
};

} // namespace vrs
