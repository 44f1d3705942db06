#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Where the tool keeps backups: the per-user data folder of the test's home.
inline QString BackupFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Veltrona Ltd/vrs5-configurator/backups";
}

// The files named by the "backup: PATH" lines of a run's standard error;
// prefix: the port a batch puts before each of its lines ("PORT: ").
inline QStringList BackupLines(const QString &err, const QString &prefix = QString())
{
    const QString marker = prefix + QStringLiteral("backup: ");
    QStringList paths;
    for (const QString &line : err.split('\n'))
        if (line.startsWith(marker))
            paths << line.mid(marker.size());
    return paths;
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
