/*
 * Saves and restores a top-level window's normal rectangle and maximized flag in an XML file,
 * under the root element and a child element named after the form. Restore reads the form's child
 * elements into a name-to-text map and checks the size. It then fits the rectangle onto today's
 * screens with PlaceOnScreens, using the screen areas and frame estimate computed here. Save
 * writes the whole file through QSaveFile and remembers what it wrote in FSaved, which
 * SaveIfChanged compares against so that an unchanged window is not written again.
 */
#include "shell/window_placement.h"

#include "shell/screen_fit.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vrs {

namespace {

const QString kRoot = QStringLiteral("Configuration");

// What a desktop's title bar and borders usually take; the real frame is
// not known before the window is first shown.
const QMargins kUsualFrame(4, 28, 4, 4);

} // namespace

// With no primary screen the first step adds nothing, and the loop then takes every screen.
QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The primary screen is skipped here so that it appears only once, at the front.
    for (const QScreen *screen : screens)
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

QMargins WindowFrame(const QWidget *window)
{
    // A hidden window, or one whose frame still equals its inner geometry, has no known frame and
    // gets kUsualFrame. Example: frame left 100 and top 72, inner left 104 and top 100, gives
    // margins 4 and 28.
    if (window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect inner = window->geometry();
        if (frame != inner)
            return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                            frame.right() - inner.right(), frame.bottom() - inner.bottom());
    }
    return kUsualFrame;
}

TWindowPlacement::TWindowPlacement(const QString &fileName, const QString &formName)
    : FFileName(fileName), FFormName(XmlName(formName))
{
}

QString TWindowPlacement::XmlName(const QString &name)
{
    QString result;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                            || c == QLatin1Char('_');
        const bool other = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                           || c == QLatin1Char('-') || c == QLatin1Char('.');
        // Digits, '-' and '.' are kept only after the first character; any other character,
        // non-ASCII letters included, becomes '_'. Example: "9 Main.Form" gives "__Main.Form", and
        // an empty name gives "_".
        result += (letter || (i > 0 && other)) ? c : QLatin1Char('_');
    }
    return result.isEmpty() ? QStringLiteral("_") : result;
}

bool TWindowPlacement::ParseBool(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y");
}

bool TWindowPlacement::Restore(QWidget *window) const
{
    QFile file(FFileName);
    // A missing file, another root element or malformed XML returns false before the window is
    // touched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QHash<QString, QString> values;
    bool inForm = false;
    // Depth 1 is the root, depth 2 a form element, and depth 3 a value inside the matching form.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1 && xml.name() != kRoot)
                return false;
            if (depth == 2 && xml.name() == FFormName) {
                inForm = true;
            } else if (depth == 3 && inForm) {
                // Reading the text also consumes the element's end.
                const QString name = xml.name().toString();
                // A value name that repeats keeps its last text, because insert replaces the
                // earlier one.
                values.insert(name, xml.readElementText(QXmlStreamReader::SkipChildElements));
                // The end element consumed by readElementText never reaches the loop, so depth is
                // lowered here instead.
                --depth;
            }
        } else if (xml.isEndElement()) {
            // Leaving any depth-2 element ends the matching section, so values of later forms are
            // not collected.
            if (depth == 2)
                inForm = false;
            --depth;
        }
    }
    if (xml.hasError())
        return false;

    bool ok[4];
    const QRect rect(values.value(QStringLiteral("Left")).toInt(&ok[0]),
                     values.value(QStringLiteral("Top")).toInt(&ok[1]),
                     values.value(QStringLiteral("Width")).toInt(&ok[2]),
                     values.value(QStringLiteral("Height")).toInt(&ok[3]));
    // Width and Height must be numbers above zero. Without both Left and Top, the stored size is
    // used at the window's current position.
    if (!ok[2] || !ok[3] || rect.width() <= 0 || rect.height() <= 0)
        return false;
    // The screens may have changed since: a window stored on one that is no
    // longer there, or larger than today's, is brought whole onto a screen
    // that exists.
    const QRect stored = ok[0] && ok[1] ? rect : QRect(window->pos(), rect.size());
    window->setGeometry(PlaceOnScreens(stored, AvailableScreenAreas(), WindowFrame(window)));
    // Maximizing comes after setGeometry, so the restored rectangle stays the window's normal
    // geometry.
    if (ParseBool(values.value(QStringLiteral("Maximized"))))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

TWindowPlacement::TState TWindowPlacement::StateOf(const QWidget *window)
{
    // A window's normal geometry is stored, if valid, so that a maximized window saves the size it
    // returns to rather than the screen-filling one.
    return {window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry(),
            window->isMaximized()};
}

bool TWindowPlacement::SaveIfChanged(const QWidget *window, QString *error) const
{
    // FSaved stays empty until a Save succeeds, so the first call after construction or Restore
    // always writes.
    if (FSaved && *FSaved == StateOf(window))
        return true;
    return Save(window, error);
}

bool TWindowPlacement::Save(const QWidget *window, QString *error) const
{
    const TState state = StateOf(window);
    const QRect &rect = state.Rect;
    // QSaveFile writes to a temporary file and replaces FFileName only on commit, so a failed save
    // leaves the old file as it was.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeStartElement(FFormName);
    xml.writeTextElement(QStringLiteral("Left"), QString::number(rect.left()));
    xml.writeTextElement(QStringLiteral("Top"), QString::number(rect.top()));
    xml.writeTextElement(QStringLiteral("Width"), QString::number(rect.width()));
    xml.writeTextElement(QStringLiteral("Height"), QString::number(rect.height()));
    xml.writeTextElement(QStringLiteral("Maximized"),
                         state.Maximized ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // On failure FSaved keeps the previous state, so the next SaveIfChanged tries again.
    if (xml.hasError() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    FSaved = state;
    return true;
}

} // namespace vrs
