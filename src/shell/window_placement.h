#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace vrs {

// Position, size and state of a top-level window, kept in an XML file with
// the root node "Configuration" and one element per window, named after its
// form.  A missing or unreadable file leaves the window as it is: placement
// is a convenience and must never keep the program from starting.
class TWindowPlacement {
public:
    TWindowPlacement(const QString &fileName, const QString &formName);

    const QString &FileName() const { return FFileName; }

    // False when the file gives no usable placement; the window is then
    // left as it was.
    bool Restore(QWidget *window) const;
    // Replaces the file only once the new one is complete.
    bool Save(const QWidget *window, QString *error = nullptr) const;
    // Save, unless the window stands as it did at the last save.
    bool SaveIfChanged(const QWidget *window, QString *error = nullptr) const;

    // A name usable as an XML element name: "_" for every character that is
    // not allowed there.
    static QString XmlName(const QString &name);
    // "TRUE", "YES", "Y" (any case) are true; everything else is false.
    static bool ParseBool(const QString &text);

private:
    struct TState {
        QRect Rect;
        bool Maximized = false;
        bool operator==(const TState &other) const
        {
            return Rect == other.Rect && Maximized == other.Maximized;
        }
    };
    static TState StateOf(const QWidget *window);

    QString FFileName;
    QString FFormName;
    mutable std::optional<TState> FSaved;
};

// The available areas of the screens there are now, the primary first.
QList<QRect> AvailableScreenAreas();
// The window's title bar and borders; a usual estimate before it is shown.
QMargins WindowFrame(const QWidget *window);

} // namespace vrs
