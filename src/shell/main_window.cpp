#include "shell/main_window.h"

#include "appsettings/settings.h"
#include "devices/device_types.h"
#include "document/document.h"
#include "shell/check_dock.h"
#include "shell/device_commands.h"
#include "shell/doc_tab_bar.h"
#include "shell/file_dialogs.h"
#include "shell/pictures.h"
#include "shell/program_version.h"
#include "shell/recovery_keeper.h"
#include "shell/report_commands.h"
#include "shell/screen_fit.h"
#include "shell/status_panel.h"
#include "shell/window_placement.h"
#include "ui/base_mdi.h"
#include "ui/control_names.h"
#include "ui/core/command_guard.h"
#include "ui/core/programmer_launcher.h"
#include "ui/message_box_prompt.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QUndoGroup>
#include <QVBoxLayout>

namespace vrs {

namespace {

constexpr int kPanelWidths[3] = {400, 500, 60};
constexpr int kResizeReserve = 60;
// Readable minimum widths of panels 0 and 1, in digit widths: the first
// shows hints and document captions ("Новая конфигурация ВРС - 5"), the
// second a short text.
constexpr int kPanelMinimumDigits[2] = {40, 10};
// A window being dragged or resized moves many times a second; its
// placement is written once it has come to rest.
constexpr int kPlacementQuietMs = 1000;

} // namespace

QString TfmMain::MainCaption()
{
    return QStringLiteral("Конфигуратор ВРС-5");
}

QString TfmMain::AppTitle()
{
    return QStringLiteral("Конфигуратор ВРС - 5");
}

TfmMain::TfmMain(std::unique_ptr<TSettings> settings, QWidget *parent)
    : QMainWindow(parent), FSettings(std::move(settings))
{
    setObjectName(QStringLiteral("TfmMain"));
    setWindowTitle(MainCaption());
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(976, 720);
    setAcceptDrops(true);

    FPrompt = std::make_unique<TMessageBoxPrompt>(this);
    FFileDialogs = std::make_unique<TStandardFileDialogs>();
    FLauncher = std::make_unique<TUnavailableProgrammerLauncher>([this]() -> Prompt & { return *FPrompt; });
    FCommands = std::make_unique<TDeviceCommands>(FPrompt.get(), FLauncher.get());
    FReportPrinter = std::make_unique<TPreviewReportPrinter>();
    FUndoGroup = new QUndoGroup(this);

    CreateActions();
    CreateLayout();
    FCheck = new TCheckDock(*this, *FMdiArea);
    btnCheck->setDefaultAction(FCheck->Action());
    CreateMenus();
    CreateStatusBar();
    for (const TDeviceDescriptor &type : DeviceTypes())
        AddTypeEntries(type);

    connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TfmMain::ActiveFormChanged);
    FPlacementTimer = new QTimer(this);
    FPlacementTimer->setSingleShot(true);
    FPlacementTimer->setInterval(kPlacementQuietMs);
    connect(FPlacementTimer, &QTimer::timeout, this, &TfmMain::SavePlacementIfChanged);
    FDeviceType = dtNone;
    UpdateActions();
}

TfmMain::~TfmMain()
{
    // Document windows still open refer to the device commands and the
    // prompt; they go first.
    disconnect(FMdiArea, nullptr, this, nullptr);
    const QList<TfmBaseMDI *> documents = Documents();
    for (TfmBaseMDI *doc : documents) {
        disconnect(doc, nullptr, this, nullptr);
        delete doc;
    }
}

void TfmMain::SetPrompt(std::unique_ptr<Prompt> prompt)
{
    FPrompt = std::move(prompt);
    FCommands->SetPrompt(FPrompt.get());
}

void TfmMain::SetFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    FFileDialogs = std::move(dialogs);
}

void TfmMain::SetProgrammerLauncher(std::unique_ptr<ProgrammerLauncher> launcher)
{
    FLauncher = std::move(launcher);
    FCommands->SetLauncher(FLauncher.get());
}

void TfmMain::SetReportPrinter(std::unique_ptr<ReportPrinter> printer)
{
    FReportPrinter = std::move(printer);
}

void TfmMain::SetPlacementFile(const QString &fileName)
{
    FPlacement = std::make_unique<TWindowPlacement>(fileName, objectName());
}

void TfmMain::RegisterDocumentType(const TDocumentType &type)
{
    FDocumentTypes[type.Type] = type;
    if (const TDeviceDescriptor *descriptor = FindDeviceType(type.Type))
        AddTypeEntries(*descriptor);
    UpdateActions();
}

const TDocumentType *TfmMain::DocumentTypeEntry(TDeviceType type) const
{
    const auto entry = FDocumentTypes.find(type);
    return entry == FDocumentTypes.end() ? nullptr : &entry->second;
}

void TfmMain::CreateLayout()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pButtons = new QWidget(central);
    pButtons->setObjectName(QStringLiteral("pButtons"));
    pButtons->setFixedHeight(36);
    auto *buttons = new QHBoxLayout(pButtons);
    buttons->setContentsMargins(4, 2, 4, 2);

    btnNew = new QToolButton(pButtons);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setIcon(MainPicture(piDocument));
    btnNew->setToolTip(QStringLiteral("Новая конфигурация"));
    btnNew->setStatusTip(QStringLiteral("Новая конфигурация"));
    btnNew->setAccessibleName(QStringLiteral("Новая конфигурация"));
    // A click drops the menu down, as Ctrl+N does, and so does a press by
    // assistive tools: an instant menu would offer them no action that opens
    // it.  Held down, the button opens its menu as before.
    btnNew->setMenu(pmDevice);
    btnNew->setPopupMode(QToolButton::DelayedPopup);
    connect(btnNew, &QToolButton::clicked, actNew, &QAction::trigger);
    btnNew->setAutoRaise(true);

    auto makeButton = [&](const char *name, QAction *action, Qt::ToolButtonStyle style) {
        auto *button = new QToolButton(pButtons);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(style);
        button->setAutoRaise(true);
        return button;
    };
    // Open and save show only their pictures.
    btnOpen = makeButton("btnOpen", actOpen, Qt::ToolButtonIconOnly);
    btnSave = makeButton("btnSave", actSaveAs, Qt::ToolButtonIconOnly);
    btnCloseAll = makeButton("btnCloseAll", actCloseAll, Qt::ToolButtonTextBesideIcon);
    // Its action comes with the panel "Проверка", made with the document area.
    btnCheck = makeButton("btnCheck", nullptr, Qt::ToolButtonTextBesideIcon);
    for (QToolButton *b : {btnNew, btnOpen, btnSave, btnCheck, btnCloseAll})
        b->setIconSize(QSize(24, 24));
    buttons->addWidget(btnNew);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCheck);
    buttons->addStretch(1);
    buttons->addWidget(btnCloseAll);

    pTabs = new QWidget(central);
    pTabs->setObjectName(QStringLiteral("pTabs"));
    pTabs->setFixedHeight(28);
    tsMain = new TDocTabBar(pTabs);
    auto *tabs = new QHBoxLayout(pTabs);
    tabs->setContentsMargins(2, 4, 2, 0);
    tabs->addWidget(tsMain);
    tabs->addStretch(1);
    pTabs->setVisible(false);
    connect(tsMain, &QTabBar::currentChanged, this, &TfmMain::OnTabChanged);
    connect(tsMain, &TDocTabBar::CloseRequested, this, [this](QObject *window) {
        if (auto *doc = qobject_cast<TfmBaseMDI *>(window))
            Command([doc] { doc->close(); });
    });
    connect(tsMain, &TDocTabBar::MenuRequested, this, &TfmMain::ShowTabMenu);
    connect(tsMain, &TDocTabBar::HintChanged, this,
            [this](const QString &text) { FPanels[0]->setText(text); });

    FMdiArea = new QMdiArea(central);
    FMdiArea->setObjectName(QStringLiteral("mdiArea"));
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    layout->addWidget(pButtons);
    layout->addWidget(pTabs);
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(central);
}

void TfmMain::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbMain"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new TStatusPanel(bar);
        FPanels[i]->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
        FPanels[i]->setFrameShape(QFrame::StyledPanel);
        FPanels[i]->setFrameShadow(QFrame::Sunken);
        FPanels[i]->SetWidths(kPanelWidths[i], i < 2 ? PanelMinimum(i) : kPanelWidths[i]);
        bar->addWidget(FPanels[i]);
    }
}

int TfmMain::PanelMinimum(int panel) const
{
    return FPanels[panel]->fontMetrics().horizontalAdvance(QLatin1Char('0'))
           * kPanelMinimumDigits[panel];
}

void TfmMain::LayoutStatusPanels()
{
    // Panel 0 takes what is left; on a narrow window panel 1 gives way first.
    const int room = width() - kResizeReserve - FPanels[2]->width();
    const TPanelWidths widths =
        StatusPanelWidths(room, PanelMinimum(0), kPanelWidths[1], PanelMinimum(1));
    FPanels[0]->SetWidths(widths.first, PanelMinimum(0));
    FPanels[1]->SetWidths(widths.second, PanelMinimum(1));
}

bool TfmMain::event(QEvent *event)
{
    // Hints of actions and controls go to the first status panel; the
    // toolkit would put them over all panels.
    if (event->type() == QEvent::StatusTip) {
        FPanels[0]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfmMain::showEvent(QShowEvent *event)
{
    if (!FShownOnce) {
        FShownOnce = true;
        NameControls(this);
        const QString version = QStringLiteral("Версия: %1").arg(ProgramVersion());
        FPanels[2]->setText(version);
        // The version must be readable in full, whatever the font.
        const int versionWidth =
            qMax(kPanelWidths[2], FPanels[2]->fontMetrics().horizontalAdvance(version) + 12);
        FPanels[2]->SetWidths(versionWidth, versionWidth);
        FPanels[2]->setFixedWidth(versionWidth);
        // Without a stored placement the designed size is kept where the
        // screen allows it, and the window is centred on it.
        if (!FPlacement || !FPlacement->Restore(this))
            setGeometry(FirstPlacement(size(), screen()->availableGeometry(), WindowFrame(this)));
        LayoutStatusPanels();
    }
    QMainWindow::showEvent(event);
}

void TfmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    LayoutStatusPanels();
    SavePlacementSoon();
}

void TfmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    SavePlacementSoon();
}

void TfmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        SavePlacementSoon();
}

void TfmMain::SavePlacementSoon()
{
    // Before the first show the stored placement has not been applied yet.
    if (FPlacement && FShownOnce && !FEnding)
        FPlacementTimer->start();
}

void TfmMain::SavePlacementIfChanged()
{
    // A failure here is said when the window closes, not at every move.
    if (FPlacement)
        FPlacement->SaveIfChanged(this);
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Ending on a signal has kept everything already and asks nothing.
    if (FEnding) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Quitting, also by the window manager, asks about every modified
    // document first; "Отмена" keeps the program running.
    if (!CloseDocuments()) {
        event->ignore();
        return;
    }
    QString error;
    FPlacementTimer->stop();
    if (FPlacement && !FPlacement->Save(this, &error))
        FPrompt->Show(Prompt::Kind::Warning, ErrorCaption(),
                      QStringLiteral("Не удалось сохранить положение окна в «%1»: %2")
                          .arg(FPlacement->FileName(), error));
    // The settings are written on every exit, changed or not.
    RunGuarded(*FPrompt, [this] { FSettings->Save(); });
    // Every document closed took its copy along; a clean end leaves none.
    if (FRecovery)
        FRecovery->Flush();
    QMainWindow::closeEvent(event);
}

void TfmMain::Command(const std::function<void()> &command)
{
    RunGuarded(*FPrompt, command);
    UpdateActions();
}

QList<TfmBaseMDI *> TfmMain::Documents() const
{
    QList<TfmBaseMDI *> result;
    for (int i = 0; i < tsMain->count(); ++i)
        if (auto *doc = qobject_cast<TfmBaseMDI *>(tsMain->WindowAt(i)))
            result << doc;
    return result;
}

TfmBaseMDI *TfmMain::ActiveDocument() const
{
    auto *doc = qobject_cast<TfmBaseMDI *>(FMdiArea->currentSubWindow());
    return doc && tsMain->IndexOf(doc) >= 0 ? doc : nullptr;
}

void TfmMain::UpdateCaption()
{
    if (TfmBaseMDI *doc = ActiveDocument())
        setWindowTitle(QStringLiteral("%1 - %2").arg(AppTitle(), doc->ShownCaption()));
    else if (tsMain->count() == 0)
        setWindowTitle(MainCaption());
}

void TfmMain::ActiveFormChanged(QMdiSubWindow *window)
{
    if (!FTrackActivation)
        return;
    auto *doc = qobject_cast<TfmBaseMDI *>(window);
    if (!doc || tsMain->IndexOf(doc) < 0)
        return;
    setWindowTitle(QStringLiteral("%1 - %2").arg(AppTitle(), doc->ShownCaption()));
    // "Правка" undoes and redoes in the active document.
    FUndoGroup->setActiveStack(&doc->Document().History());
    const TDeviceDescriptor *type = FindDeviceType(doc->DocumentType());
    FDeviceType = type && type->HasFiles() ? type->Code : dtNone;
    tsMain->setCurrentIndex(tsMain->IndexOf(doc));
    UpdateActions();
}

void TfmMain::ShowTabMenu(QObject *window, const QPoint &at)
{
    QPointer<TfmBaseMDI> doc = qobject_cast<TfmBaseMDI *>(window);
    if (!doc)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("pmTab"));
    menu->addAction(QStringLiteral("&Закрыть"), this, [this, doc] {
        if (doc)
            Command([doc] { doc->close(); });
    });
    menu->addAction(QStringLiteral("&Сохранить"), this, [this, doc] {
        if (doc)
            Command([this, doc] { SaveDocument(*doc, false); });
    });
    menu->addAction(actCloseAll);
    menu->popup(at);
}

void TfmMain::OnTabChanged(int index)
{
    auto *doc = qobject_cast<TfmBaseMDI *>(tsMain->WindowAt(index));
    if (doc && FMdiArea->currentSubWindow() != doc)
        FMdiArea->setActiveSubWindow(doc);
}

void TfmMain::OnDocClosed(TfmBaseMDI *window)
{
    const int index = tsMain->IndexOf(window);
    if (index >= 0)
        tsMain->removeTab(index);
    pTabs->setVisible(tsMain->count() > 1);
    // With no document left the caption must not name a closed one.
    if (tsMain->count() == 0)
        setWindowTitle(MainCaption());
    UpdateActions();
}

void TfmMain::OnDocCaption(TfmBaseMDI *window)
{
    const int index = tsMain->IndexOf(window);
    if (index < 0)
        return;
    ShowTabCaption(window);
    UpdateCaption();
}

void TfmMain::ShowTabCaption(TfmBaseMDI *window)
{
    const int index = tsMain->IndexOf(window);
    if (index < 0)
        return;
    tsMain->SetDocumentText(index, window->ShownCaption());
    tsMain->setTabToolTip(index, QDir::toNativeSeparators(window->FileName()));
}

} // namespace vrs
