#pragma once

#include "check/finding.h"

#include <QObject>
#include <QTimer>

namespace vrs {

class TfmBaseMDI;

// Keeps the findings of the configuration check of one document window,
// and its caption's error count, in step with its content.
//
// An edit does not check at once: typing must stay as quick as ever, and a
// burst of keystrokes is one check.  The first edit after a check starts the
// timer and later ones ride along, so the findings are never older than
// kDelayMs after a change, however long the typing goes on.  A load, undo or
// redo is one step of the user's and is checked at once.
class TDocumentCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 150;

    // Lives as the window's child and checks it at once.
    explicit TDocumentCheck(TfmBaseMDI &window);

    TfmBaseMDI &Window() const { return FWindow; }
    const TFindings &Findings() const { return FFindings; }

    // Checks now (a change waiting for the timer included).
    void CheckNow();

    // The check of a window, when it has one.
    static TDocumentCheck *Of(const TfmBaseMDI *window);

signals:
    // The findings were made again (they may be the same).
    void Updated();

private:
    TfmBaseMDI &FWindow;
    QTimer FTimer;
    // The content was replaced whole (a load, undo, redo): checked at once.
    bool FReplaced = false;
    TFindings FFindings;
};

} // namespace vrs
