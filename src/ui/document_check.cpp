/*
 * Runs the configuration check for one window and keeps its findings and the caption's error count
 * current. When the document was replaced, the next ContentChanged checks at once; any other
 * content change only starts the single-shot timer, and only if the timer is idle. CheckNow stops
 * the timer and clears the flag, so an early check also absorbs the one that was pending.
 */
#include "ui/document_check.h"

#include "check/check.h"
#include "document/document.h"
#include "ui/base_mdi.h"

namespace vrs {

TDocumentCheck::TDocumentCheck(TfmBaseMDI &window) : QObject(&window), FWindow(window)
{
    setObjectName(QStringLiteral("DocumentCheck"));
    FTimer.setSingleShot(true);
    FTimer.setInterval(kDelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TDocumentCheck::CheckNow);
    connect(&window.Document(), &TDocument::Replaced, this, [this] { FReplaced = true; });
    // After the window's fields show the change: the check reads switches
    // of the window as well as the content.
    connect(&window, &TfmBaseMDI::ContentChanged, this, [this] {
        if (FReplaced)
            CheckNow();
        else if (!FTimer.isActive())
            FTimer.start();
    });
    CheckNow();
}

void TDocumentCheck::CheckNow()
{
    FTimer.stop();
    FReplaced = false;
    const std::optional<TJsonValue> content = FWindow.CheckedContent();
    FFindings = content ? CheckDocument(*content) : TFindings();
    FWindow.SetErrorCount(ErrorCount(FFindings));
    emit Updated();
}

TDocumentCheck *TDocumentCheck::Of(const TfmBaseMDI *window)
{
    // The check is found by object name among direct children only; a null window gives null.
    return window ? window->findChild<TDocumentCheck *>(QStringLiteral("DocumentCheck"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace vrs
