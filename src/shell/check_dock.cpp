#include "shell/check_dock.h"

#include "ui/base_mdi.h"
#include "ui/check_panel.h"
#include "ui/document_check.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QStyle>

namespace vrs {

TCheckDock::TCheckDock(QMainWindow &window, QMdiArea &area) : QObject(&window), FArea(area)
{
    dwCheck = new QDockWidget(QStringLiteral("Проверка"), &window);
    dwCheck->setObjectName(QStringLiteral("dwCheck"));
    dwCheck->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    FPanel = new TCheckPanel(dwCheck);
    dwCheck->setWidget(FPanel);
    // Below the documents, where a message has the window's width to be read.
    window.addDockWidget(Qt::BottomDockWidgetArea, dwCheck);
    // Shown when asked for: until then the documents keep the whole area.
    dwCheck->hide();

    QAction *action = Action();
    action->setObjectName(QStringLiteral("actCheck"));
    action->setText(QStringLiteral("&Проверка"));
    action->setIcon(window.style()->standardIcon(QStyle::SP_DialogApplyButton));
    action->setShortcut(QKeySequence(Qt::Key_F7));
    const QString hint = QStringLiteral("Показать замечания проверки активного документа");
    action->setToolTip(hint);
    action->setStatusTip(hint);

    connect(&area, &QMdiArea::subWindowActivated, this, &TCheckDock::Show);
    connect(FPanel, &TCheckPanel::FindingActivated, this, [this](const TFinding &finding) {
        if (FShown)
            FShown->ShowPlace(finding);
    });
}

QAction *TCheckDock::Action() const
{
    return dwCheck->toggleViewAction();
}

void TCheckDock::Watch(TfmBaseMDI *window)
{
    auto *check = new TDocumentCheck(*window);
    connect(check, &TDocumentCheck::Updated, this, [this, window] {
        if (window == FShown)
            Refresh();
    });
    // Its findings go with it, before the area names the next document.
    connect(window, &TfmBaseMDI::DocClosed, this, [this](TfmBaseMDI *closed) {
        if (closed == FShown) {
            FShown = nullptr;
            Refresh();
        }
    });
}

void TCheckDock::Show(QMdiSubWindow *window)
{
    // A dialog over the main window deactivates the area without another
    // document taking the place of the current one, which stays shown.
    auto *document = qobject_cast<TfmBaseMDI *>(window ? window : FArea.currentSubWindow());
    if (document && document->isHidden())
        document = nullptr;
    FShown = document;
    Refresh();
}

void TCheckDock::Refresh()
{
    if (TDocumentCheck *check = TDocumentCheck::Of(FShown))
        FPanel->SetFindings(check->Findings());
    else
        FPanel->ShowNoDocument();
}

} // namespace vrs
