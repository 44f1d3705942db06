/*
 * Keeps the recent-file list as normalized absolute paths, newest first and at most kLimit long.
 * Every lookup normalizes both sides, so different spellings of one path match.
 */
#include "appsettings/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace vrs {

namespace {

// Two spellings of one path ("a/../b.vr5", "b.vr5" from the working folder)
// are one entry.
QString Normalized(const QString &fileName)
{
    // Relative names resolve against the current working folder and ".." is folded, so
    // "/data/a/../b.vr5" becomes "/data/b.vr5"; symbolic links are left as they are.
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

} // namespace

int TRecentFiles::IndexOf(const QString &fileName) const
{
    const QString wanted = Normalized(fileName);
    for (int i = 0; i < FFiles.size(); ++i)
        if (Normalized(FFiles.at(i)) == wanted)
            return i;
    return -1;
}

bool TRecentFiles::Add(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const QString entry = Normalized(fileName);
    // If the file is already at the front, nothing moves and false is returned.
    if (!FFiles.isEmpty() && FFiles.first() == entry)
        return false;
    const int index = IndexOf(entry);
    if (index >= 0)
        FFiles.removeAt(index);
    FFiles.prepend(entry);
    // With kLimit at 8, adding a ninth new file drops the one added longest ago.
    while (FFiles.size() > kLimit)
        FFiles.removeLast();
    return true;
}

bool TRecentFiles::Remove(const QString &fileName)
{
    const int index = IndexOf(fileName);
    if (index < 0)
        return false;
    FFiles.removeAt(index);
    return true;
}

void TRecentFiles::SetFiles(const QStringList &files)
{
    FFiles.clear();
    // Repeats are checked against the entries already kept. Entries past kLimit are ignored rather
    // than pushing out earlier ones.
    for (const QString &file : files)
        if (!file.trimmed().isEmpty() && IndexOf(file) < 0 && FFiles.size() < kLimit)
            FFiles.append(Normalized(file));
}

QString TRecentFiles::ElementName()
{
    return QStringLiteral("RecentFiles");
}

QStringList TRecentFiles::ReadXml(QXmlStreamReader &xml)
{
    QStringList files;
    // Returns false at the list element's end tag, leaving the reader on it for the caller's loop.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("File"))
            files << xml.readElementText();
        else
            xml.skipCurrentElement();
    }
    return files;
}

} // namespace vrs
