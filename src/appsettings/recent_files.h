#pragma once

#include <QStringList>

class QXmlStreamReader;

namespace vrs {

// The configuration files the user opened or saved last, newest first.  The
// list knows nothing of menus; the main window shows it in "Файл".
class TRecentFiles {
public:
    static constexpr int kLimit = 8;

    const QStringList &Files() const { return FFiles; }
    bool IsEmpty() const { return FFiles.isEmpty(); }

    // Puts the file at the front; an entry naming the same file moves there
    // instead of appearing twice, and the oldest beyond the limit goes.
    // Returns whether the list changed.
    bool Add(const QString &fileName);
    // Returns whether the file was in the list.
    bool Remove(const QString &fileName);
    // Replaces the whole list (as read from the settings file): empty names
    // and repeats are dropped, the first kLimit kept.
    void SetFiles(const QStringList &files);

    // The element the list is kept in inside the settings file, one "File"
    // child per entry.
    static QString ElementName();
    // Reads the children of the list element the reader stands on, up to
    // its end.
    static QStringList ReadXml(QXmlStreamReader &xml);

private:
    int IndexOf(const QString &fileName) const;

    QStringList FFiles;
};

} // namespace vrs
