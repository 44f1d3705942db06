/*
 * Writes and removes the file through which port discovery finds a simulated port: a file named
 * after the process id in a runtime folder, with key=value lines for path, fixed vid and pid,
 * description and serial. QSaveFile writes a temporary file and renames it on commit, so a reader
 * never sees half an entry.
 */
#include "port_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace vrs::devsim {

QString TPortRegistryEntry::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
           + QStringLiteral("/vrs5-devsim");
}

bool TPortRegistryEntry::Write(const QString &portPath, const QByteArray &serial, QString *error)
{
    const QString folder = Folder();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create %1").arg(folder);
        return false;
    }
    // One file per process id, so a second Write from the same process replaces the first entry.
    const QString name =
        folder + QStringLiteral("/%1.port").arg(QCoreApplication::applicationPid());
    // A value with a line break would forge further keys.
    const auto oneLine = [](QByteArray text) { return text.replace('\n', ' ').replace('\r', ' '); };

    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write("path=" + portPath.toUtf8() + "\n");
    file.write("vid=28E9\n");
    file.write("pid=018A\n");
    file.write("description=" + oneLine(FDescription.toUtf8()) + "\n");
    file.write("serial=" + oneLine(serial) + "\n");
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    // The name is kept only after a successful commit, so Remove deletes only a file this object
    // wrote.
    FFileName = name;
    return true;
}

void TPortRegistryEntry::Remove()
{
    if (!FFileName.isEmpty()) {
        QFile::remove(FFileName);
        // Clearing the name makes a second Remove, as from the destructor after main's own call,
        // do nothing.
        FFileName.clear();
    }
}

} // namespace vrs::devsim
