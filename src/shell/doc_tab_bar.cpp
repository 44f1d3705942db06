/*
 * Draws and drives the document tab bar by hand. Each tab keeps its window pointer in its tab
 * data, and tabs are found by that pointer rather than by a stored index. Close boxes are plain
 * child buttons tied to a window, not the style's tab buttons. paintEvent moves each box to
 * CloseBoxRect and hides it when its tab is scrolled out, and tabRemoved deletes boxes whose
 * window has no tab left. Size hints use the same fonts the painter uses. Mouse and context-menu
 * events become CloseRequested, MenuRequested and HintChanged for the owner.
 */
#include "shell/doc_tab_bar.h"

#include "shell/doc_tab_access.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vrs {

namespace {

// The same grey serves for unselected tab text and for the cross of unselected close boxes.
const QColor kInactiveText(160, 160, 164);
// Pixel offsets from a tab's top-left corner: the 16×16 icon at (2, 2), the text from x 22, just
// past the icon, with its baseline kTextTop plus the font's ascent below the top.
constexpr int kIconLeft = 2;
constexpr int kIconTop = 2;
constexpr int kTextLeft = 22;
constexpr int kTextTop = 3;

// The close box at the right end of a tab: a raised, rounded face with a
// cross, black on the selected tab and grey on the others.
class TCloseBox : public QAbstractButton {
public:
    // side is the bar's text height, so the box is a square as tall as a line of text. NoFocus
    // keeps it out of the focus chain.
    TCloseBox(TDocTabBar *bar, QObject *window, int side)
        : QAbstractButton(bar), FBar(bar), FWindow(window)
    {
        setObjectName(QStringLiteral("btnCloseTab"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        resize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The box looks up selection by window at every paint, not by index, so its colour stays
        // right after tabs move.
        const bool selected = FBar->WindowAt(FBar->currentIndex()) == FWindow;
        QPainter p(this);
        // One pixel off the right and bottom keeps the outline's far edges inside the widget.
        const QRect box = rect().adjusted(0, 0, -1, -1);
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(palette().button());
        p.drawRoundedRect(box, 2, 2);
        p.setPen(palette().color(QPalette::Light));
        // A light line just inside the top edge gives the raised look.
        p.drawLine(box.left() + 1, box.top() + 1, box.right() - 1, box.top() + 1);
        const QRect inner = box.adjusted(1, 1, 0, 0);
        p.setPen(QPen(selected ? QColor(Qt::black) : kInactiveText, 2));
        p.setRenderHint(QPainter::Antialiasing, true);
        // Example with side 16: the box spans 0 to 14 and inner spans 1 to 14, so the cross runs
        // from (3,3) to (11,11) and from (11,3) to (3,11).
        p.drawLine(QPoint(inner.left() + 2, inner.top() + 2),
                   QPoint(inner.right() - 3, inner.bottom() - 3));
        p.drawLine(QPoint(inner.right() - 3, inner.top() + 2),
                   QPoint(inner.left() + 2, inner.bottom() - 3));
    }

public:
    TDocTabBar *FBar;
    // The document whose tab the box closes.
    QObject *FWindow;
};

// The bar's close boxes.  The box class has no meta-object of its own, so
// findChildren<TCloseBox *> would also hand back the bar's scroll buttons.
QList<TCloseBox *> CloseBoxes(const QTabBar *bar)
{
    QList<TCloseBox *> boxes;
    // Only direct children of the bar are searched.
    for (QObject *child : bar->children())
        if (auto *box = dynamic_cast<TCloseBox *>(child))
            boxes.append(box);
    return boxes;
}

} // namespace

TDocTabBar::TDocTabBar(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("tsMain"));
    setShape(QTabBar::RoundedNorth);
    setDrawBase(false);
    setExpanding(false);
    // Scroll buttons and no eliding: tabs keep the full width from tabSizeHint, and the bar
    // scrolls instead of shortening text.
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Документы"));
    InstallDocTabAccessibility();
}

int TDocTabBar::AddDocument(QObject *window, const QString &text, const QIcon &icon)
{
    const int index = addTab(icon, text);
    // The window pointer in the tab data is the key that WindowAt, IndexOf and CloseBox look up.
    setTabData(index, QVariant::fromValue(window));
    // The box sits where the tab's picture puts it, not where the style puts
    // tab buttons: it is a plain child, placed when the tabs are painted.
    auto *box = new TCloseBox(this, window, TextHeight());
    // The lambda captures the window, not the index, so the box still closes the right document
    // after other tabs are removed.
    connect(box, &QAbstractButton::clicked, this, [this, window] { emit CloseRequested(window); });
    // A child created after the bar is visible is not shown on its own, so it is shown here.
    box->show();
    // Called after the box exists, so that CloseBox finds it and gives it its accessible name.
    SetDocumentText(index, text);
    return index;
}

void TDocTabBar::SetDocumentText(int index, const QString &text)
{
    setTabText(index, text);
    if (QAbstractButton *box = CloseBox(index)) {
        box->setAccessibleName(QStringLiteral("Закрыть «%1»").arg(text));
        box->setToolTip(QStringLiteral("Закрыть"));
    }
}

QAbstractButton *TDocTabBar::CloseBox(int index) const
{
    // An index without a tab gives a null window, and the check in the loop then returns null.
    const QObject *window = WindowAt(index);
    for (TCloseBox *box : CloseBoxes(this))
        if (window && box->FWindow == window)
            return box;
    return nullptr;
}

void TDocTabBar::tabRemoved(int index)
{
    // The tab is already gone when this runs, so a box whose window has no index left belonged to
    // the removed tab. deleteLater keeps a box that is still handling its own event from being
    // destroyed under it.
    QTabBar::tabRemoved(index);
    for (TCloseBox *box : CloseBoxes(this))
        if (IndexOf(box->FWindow) < 0)
            box->deleteLater();
}

int TDocTabBar::IndexOf(const QObject *window) const
{
    for (int i = 0; i < count(); ++i)
        if (WindowAt(i) == window)
            return i;
    return -1;
}

QObject *TDocTabBar::WindowAt(int index) const
{
    return tabData(index).value<QObject *>();
}

int TDocTabBar::TextHeight() const
{
    // The full line height of "0", as the layout of the tabs was measured.
    return QFontMetrics(font()).height();
}

QFont TDocTabBar::TabFont(bool selected) const
{
    // Selected is bold and the rest italic. tabSizeHint and paintEvent both call this, so measured
    // and drawn text widths agree.
    QFont f = font();
    f.setBold(selected);
    f.setItalic(!selected);
    return f;
}

QRect TDocTabBar::CloseBoxRect(int index) const
{
    const QRect r = tabRect(index);
    const int h = TextHeight();
    // A square of text height, 2 pixels in from the tab's right edge and 4 below its top. Example:
    // tab right 120, top 0, h 16 gives a box at x 102, y 4, 16×16.
    return QRect(r.right() - 2 - h, r.top() + 4, h, h);
}

QSize TDocTabBar::tabSizeHint(int index) const
{
    const int h = TextHeight();
    const int textWidth =
        QFontMetrics(TabFont(index == currentIndex())).horizontalAdvance(tabText(index));
    // Text width plus twice the text height plus 16; height at least 22. Example: text 80 wide and
    // h 16 give 80 + 32 + 16 = 128 wide, and a height of max(22, 16 + 10) = 26.
    return QSize(textWidth + 2 * h + 16, qMax(22, QFontMetrics(font()).height() + 10));
}

QSize TDocTabBar::minimumTabSizeHint(int index) const
{
    // The minimum equals the hint, so tabs are never squeezed and the bar scrolls instead.
    return tabSizeHint(index);
}

void TDocTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool selected = i == currentIndex();

        // The selected tab takes the base colour and gets no bottom line, so it stays open toward
        // the window below.
        p.fillRect(r, selected ? palette().base() : palette().button());
        p.setPen(selected ? palette().color(QPalette::ButtonText)
                          : palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (!selected)
            p.drawLine(r.bottomLeft(), r.bottomRight());

        tabIcon(i).paint(&p, QRect(r.left() + kIconLeft, r.top() + kIconTop, 16, 16));

        const QFont f = TabFont(selected);
        p.setFont(f);
        p.setPen(selected ? QColor(Qt::black) : kInactiveText);
        p.save();
        // The clip keeps long text inside its own tab; restore drops the clip before the next tab
        // is drawn.
        p.setClipRect(r);
        p.drawText(r.left() + kTextLeft, r.top() + kTextTop + QFontMetrics(f).ascent(),
                   tabText(i));
        p.restore();
    }
    // Boxes are placed in a second pass, after every tab is drawn. setGeometry is called only when
    // the place has changed.
    for (int i = 0; i < count(); ++i) {
        QAbstractButton *box = CloseBox(i);
        const QRect place = CloseBoxRect(i);
        if (box && box->geometry() != place)
            box->setGeometry(place);
        // A tab scrolled out of the bar hides its box too.
        if (box)
            box->setVisible(rect().contains(place));
    }
}

void TDocTabBar::mousePressEvent(QMouseEvent *event)
{
    // A left press in a close box closes without first selecting the tab. A left press outside
    // every tab is dropped as well; it does not reach QTabBar.
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->position().toPoint());
        if (index < 0)
            return;
        if (CloseBoxRect(index).contains(event->position().toPoint())) {
            emit CloseRequested(WindowAt(index));
            return;
        }
    }
    QTabBar::mousePressEvent(event);
}

void TDocTabBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only left double clicks count; others are dropped and do not reach QTabBar.
    if (event->button() != Qt::LeftButton)
        return;
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        emit CloseRequested(WindowAt(index));
}

void TDocTabBar::mouseMoveEvent(QMouseEvent *event)
{
    QTabBar::mouseMoveEvent(event);
    const int index = tabAt(event->position().toPoint());
    if (index < 0) {
        ClearHint();
        return;
    }
    // The whole file name where the tab has one, its text otherwise.
    const QString hint = tabToolTip(index).isEmpty() ? tabText(index) : tabToolTip(index);
    // The hint goes both to the tooltip and out through HintChanged for the owner to show.
    QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    emit HintChanged(hint);
}

void TDocTabBar::leaveEvent(QEvent *event)
{
    QTabBar::leaveEvent(event);
    // Leaving the bar clears the tooltip and the hint, so no stale tab text is left behind.
    ClearHint();
}

void TDocTabBar::contextMenuEvent(QContextMenuEvent *event)
{
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    // With the mouse, the tab under the pointer, and nothing when there is none. With the menu
    // key, the current tab, with the menu at that tab's bottom-left corner.
    const int index = mouse ? tabAt(event->pos()) : currentIndex();
    if (index < 0)
        return;
    const QPoint at = mouse ? event->globalPos() : mapToGlobal(tabRect(index).bottomLeft());
    emit MenuRequested(WindowAt(index), at);
}

void TDocTabBar::ClearHint()
{
    QToolTip::hideText();
    emit HintChanged(QString());
}

} // namespace vrs
