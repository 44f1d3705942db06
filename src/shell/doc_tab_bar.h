#pragma once

#include <QTabBar>

class QAbstractButton;

namespace vrs {

// The document tab bar: one tab per open document window, in the order of
// creation.  The selected tab is bold, the others italic and grey; each has
// the window's picture and a close box.  A double click on a tab or a click
// in its close box asks to close that document.  The close box is a button
// of its own, named after the document, so that screen readers and other
// assistive tools can press it too.
class TDocTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TDocTabBar(QWidget *parent = nullptr);

    int AddDocument(QObject *window, const QString &text, const QIcon &icon);
    // The tab's text, also naming its close box.
    void SetDocumentText(int index, const QString &text);
    // -1 when no tab belongs to the window.
    int IndexOf(const QObject *window) const;
    QObject *WindowAt(int index) const;

    // The close box of a tab, in the bar's coordinates.
    QRect CloseBoxRect(int index) const;
    QAbstractButton *CloseBox(int index) const;

signals:
    void CloseRequested(QObject *window);
    // The menu of a tab's commands, by the right button or the menu key
    // (then for the current tab), at a global position.
    void MenuRequested(QObject *window, const QPoint &at);
    // The text of the tab under the mouse, empty when the mouse is over none.
    void HintChanged(const QString &text);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void tabRemoved(int index) override;

private:
    int TextHeight() const;
    QFont TabFont(bool selected) const;
    void ClearHint();
};

} // namespace vrs
