#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace vrs {

class TCheckPanel;
class TfmBaseMDI;

// The panel "Проверка" of the main window: a dock with the findings of the
// active document, kept in step as it changes, and the action that shows
// and hides it.  Every document is checked, shown or not, so that its tab
// tells its errors.
class TCheckDock : public QObject {
    Q_OBJECT
public:
    TCheckDock(QMainWindow &window, QMdiArea &area);

    QDockWidget *Dock() const { return dwCheck; }
    TCheckPanel *Panel() const { return FPanel; }
    // "Проверка": shows and hides the dock (menu "Сервис", toolbar).
    QAction *Action() const;

    // A new document window: it is checked from now on.
    void Watch(TfmBaseMDI *window);

private:
    void Show(QMdiSubWindow *window);
    void Refresh();

    QMdiArea &FArea;
    QDockWidget *dwCheck;
    TCheckPanel *FPanel;
    QPointer<TfmBaseMDI> FShown;
};

} // namespace vrs
