/*
 * Supplies the colours, placeholder text and anchor icon that the direction and BOD list models
 * return for their display roles. Most are fixed values built afresh on each call. The grey for
 * missing values follows the application palette's disabled text colour, so it tracks the current
 * theme.
 */
#include "devices/plm/gui/sensor_list_look.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace vrs::sensorlook {

QColor NameBlue()
{
    return QColor(0x00, 0x4E, 0x9B);
}

QColor DuplicateRed()
{
    return QColor(0xFF, 0x00, 0x00);
}

QColor MissingGrey()
{
    // Read from the palette on every call rather than cached, so a palette change shows on the
    // next repaint.
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor TopRowFill()
{
    return QColor(0xFF, 0xFF, 0xDD);
}

QColor SensorRowFill()
{
    return QColor(0xF9, 0xF9, 0xF9);
}

QString MissingText()
{
    return QStringLiteral("[нет]");
}

QIcon AnchorPicture()
{
    // Drawn once: views ask for it on every repaint of a used direction.
    static const QIcon icon = [] {
        // A 16×16 transparent canvas; every stroke below uses the name colour with round caps and
        // no fill.
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(NameBlue(), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 2.8), 1.8, 1.8);  // ring
        p.drawLine(QPointF(8, 4.6), QPointF(8, 14));  // shank
        p.drawLine(QPointF(4.5, 6.5), QPointF(11.5, 6.5));  // stock
        QPainterPath arms;
        arms.moveTo(2.5, 9.5);
        arms.quadTo(3.5, 14.5, 8, 14.5);
        arms.quadTo(12.5, 14.5, 13.5, 9.5);
        p.drawPath(arms);
        return QIcon(pixmap);
    }();
    return icon;
}

} // namespace vrs::sensorlook
