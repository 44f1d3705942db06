#pragma once

#include <QObject>

class QWidget;

namespace vrs {

// Tells when the user changes anything inside a window: text typed into an
// edit, a spin value, a check box or option, a drop-down choice, and every
// change of the item models its lists and trees show (cell edits, rows added
// or removed).  A window needs no code of its own for it: the controls are
// found when the window is shown.  Changes made while a Quiet guard lives
// (loading, showing the model) are not reported.
class TChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit TChangeWatcher(QWidget *root);

    // Connects the controls inside the window now there (again for those
    // added since; each is connected once).
    void Watch();

    class Quiet {
    public:
        explicit Quiet(TChangeWatcher &watcher) : FWatcher(watcher) { ++FWatcher.FQuiet; }
        ~Quiet() { --FWatcher.FQuiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        TChangeWatcher &FWatcher;
    };

signals:
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Report();
    void WatchControl(QWidget *control);

    QWidget *FRoot;
    int FQuiet = 0;
};

} // namespace vrs
