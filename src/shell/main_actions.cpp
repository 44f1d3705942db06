/*
 * Builds the main window's commands, places them in the menu bar and keeps their enabled state in
 * step with the open documents and the current device type. CreateActions makes the fixed actions
 * and the empty device-type drop-down; CreateMenus puts them into menus; AddTypeEntries then adds
 * one "new" entry and one device submenu per device type. It needs mniNewConf, mniDevice and
 * actDevRefirmware, so it must run after both. UpdateActions recomputes enabling from the tab
 * count, the active document and FDeviceType. FillWindowList rebuilds the numbered window list
 * each time the "Окна" menu opens.
 */
#include "shell/main_window.h"

#include "devices/device_types.h"
#include "shell/about_box.h"
#include "shell/check_dock.h"
#include "shell/doc_tab_bar.h"
#include "shell/mdi_arrange.h"
#include "shell/pictures.h"
#include "document/document.h"
#include "ui/base_mdi.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

namespace vrs {

namespace {

// A copy of a menu entry that stays in step with the entry it copies: its
// name is the original's followed by "Copy".
QAction *CopyEntry(QAction *original, QMenu *into)
{
    // The copy is a new action owned by the menu it goes into, so it is deleted with that menu.
    auto *copy = new QAction(original->icon(), original->text(), into);
    copy->setObjectName(original->objectName() + QStringLiteral("Copy"));
    copy->setShortcut(original->shortcut());
    copy->setCheckable(original->isCheckable());
    copy->setChecked(original->isChecked());
    copy->setStatusTip(original->statusTip());
    copy->setToolTip(original->toolTip());
    copy->setData(original->data());
    copy->setEnabled(original->isEnabled());
    // Triggering the copy triggers the original, so the original's own handlers run and a
    // checkable original toggles itself.
    QObject::connect(copy, &QAction::triggered, original, &QAction::trigger);
    // Only the enabled state and the text follow the original after this; later changes to its
    // check state, icon or shortcut are not carried over.
    QObject::connect(original, &QAction::changed, copy, [original, copy] {
        copy->setEnabled(original->isEnabled());
        copy->setText(original->text());
    });
    // A submenu is copied entry by entry through CopyEntry itself, so nested submenus are copied
    // to any depth, each copied name gaining "Copy" once more.
    if (QMenu *sub = original->menu()) {
        auto *subCopy = new QMenu(original->text(), into);
        const QList<QAction *> entries = sub->actions();
        for (QAction *entry : entries)
            subCopy->addAction(CopyEntry(entry, subCopy));
        copy->setMenu(subCopy);
    }
    return copy;
}

} // namespace

// Actions are owned by the main window. An empty hint leaves the tooltip and status tip unset, and
// a negative picture leaves the action without an icon, as the -1 passed for several window
// actions does.
QAction *TfmMain::NewAction(const QString &name, const QString &caption, const QString &hint,
                            int picture)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (picture >= 0)
        action->setIcon(MainPicture(picture));
    return action;
}

void TfmMain::CreateActions()
{
    actOpen = NewAction("actOpen", QStringLiteral("&Открыть конфигурацию..."),
                        QStringLiteral("Открыть конфигурацию"), piOpen);
    actSaveAs = NewAction("actSaveAs", QStringLiteral("Сохранить конфигурацию &как..."),
                          QStringLiteral("Сохранить конфигурацию"), piSave);
    actSave = NewAction("actSave", QStringLiteral("&Сохранить"),
                        QStringLiteral("Сохранить конфигурацию в её файл"), piSave);
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actCloseAll = NewAction("actCloseAll", QStringLiteral("&Закрыть все"),
                            QStringLiteral("Закрыть все"), piCloseAll);
    actCloseAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    actReport = NewAction("actReport", QStringLiteral("О&тчёт (PDF)..."),
                          QStringLiteral("Сохранить отчёт о конфигурации активного документа в файл PDF"));
    actPrint = NewAction("actPrint", QStringLiteral("Пе&чать..."),
                         QStringLiteral("Напечатать отчёт о конфигурации активного документа"));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(actReport, &QAction::triggered, this, [this] { Command([this] { ReportCommand(); }); });
    connect(actPrint, &QAction::triggered, this, [this] { Command([this] { PrintCommand(); }); });
    actExit = NewAction("actExit", QStringLiteral("&Выход"), QStringLiteral("Выход из программы"),
                        piExit);
    actUndo = NewAction("actUndo", QStringLiteral("&Отменить"),
                        QStringLiteral("Отменить последнее изменение документа"));
    actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedo = NewAction("actRedo", QStringLiteral("&Повторить"),
                        QStringLiteral("Повторить отменённое изменение документа"));
    actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                           QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Undo and redo start disabled and afterwards follow canUndo/canRedo of whichever stack is
    // active in FUndoGroup; UpdateActions chooses that stack.
    actUndo->setEnabled(false);
    actRedo->setEnabled(false);
    connect(FUndoGroup, &QUndoGroup::canUndoChanged, actUndo, &QAction::setEnabled);
    connect(FUndoGroup, &QUndoGroup::canRedoChanged, actRedo, &QAction::setEnabled);
    // UndoCommand takes false for undo and true for redo.
    connect(actUndo, &QAction::triggered, this, [this] { Command([this] { UndoCommand(false); }); });
    connect(actRedo, &QAction::triggered, this, [this] { Command([this] { UndoCommand(true); }); });
    actSettings = NewAction("actSettings", QStringLiteral("&Настройки"),
                            QStringLiteral("Настройки"), piSettings);
    actJournal = NewAction("actJournal", QStringLiteral("&Журнал работ"),
                           QStringLiteral("Записи о каждой работе с устройствами: что, когда, кем и с каким "
                                          "результатом"));
    // The journal entry starts disabled and nothing in this function enables it.
    actJournal->setEnabled(false);
    connect(actJournal, &QAction::triggered, this, [this] { Command([this] { JournalCommand(); }); });
    actShowAbout = NewAction("actShowAbout", QStringLiteral("&О программе"),
                             QStringLiteral("О программе"), piAbout);
    actShowAbout->setShortcut(QKeySequence(Qt::Key_F1));
    actOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Ctrl+N drops down the choice of device type, as the first button does.
    actNew = NewAction("actNew", QStringLiteral("Новая конфигурация"),
                       QStringLiteral("Новая конфигурация"));
    actNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // actNew sits in no menu, so its shortcut works only because the action is added to the window
    // itself and limited to that window.
    actNew->setShortcutContext(Qt::WindowShortcut);
    addAction(actNew);
    // pmDevice and btnNew are read when the shortcut fires, not here, so the button need not exist
    // yet; the menu drops down from the button's bottom-left corner in screen coordinates.
    connect(actNew, &QAction::triggered, this,
            [this] { pmDevice->popup(btnNew->mapToGlobal(btnNew->rect().bottomLeft())); });
    connect(actOpen, &QAction::triggered, this, [this] { Command([this] { OpenCommand(); }); });
    connect(actSave, &QAction::triggered, this, [this] { Command([this] { SaveCommand(false); }); });
    connect(actSaveAs, &QAction::triggered, this, [this] { Command([this] { SaveCommand(true); }); });
    connect(actCloseAll, &QAction::triggered, this, [this] { Command([this] { CloseAll(); }); });
    // Exit closes the window directly, without going through Command.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actSettings, &QAction::triggered, this,
            [this] { Command([this] { SettingsCommand(); }); });
    connect(actShowAbout, &QAction::triggered, this, [this] {
        Command([this] {
            // The about box lives on the stack and exec blocks until it is closed.
            TfmAbout about(this);
            about.exec();
        });
    });

    // With an empty hint this entry gets no tooltip or status tip.
    actDevRefirmware = NewAction("actDevRefirmware", QStringLiteral("&Обновить прошивку"), QString());
    connect(actDevRefirmware, &QAction::triggered, this,
            [this] { Command([this] { UpdateFirmware(); }); });
    actDevCompare = NewAction("actDevCompare", QStringLiteral("&Сравнить с устройством"),
                              QStringLiteral("Сравнить активный документ с настройками в устройстве"));
    actDevBackup = NewAction("actDevBackup", QStringLiteral("Сохранить &резервную копию"),
                             QStringLiteral("Сохранить всю конфигурацию устройства в папке резервных копий"));
    connect(actDevBackup, &QAction::triggered, this, [this] { Command([this] { BackupDevice(); }); });
    actDevRestore = NewAction("actDevRestore", QStringLiteral("Восстановить &конфигурацию..."),
                              QStringLiteral("Записать в устройство одну из его резервных копий"));
    connect(actDevCompare, &QAction::triggered, this, [this] { Command([this] { CompareWithDevice(); }); });
    connect(actDevRestore, &QAction::triggered, this, [this] { Command([this] { RestoreDevice(); }); });

    // The hint is the caption without its mnemonic mark.
    auto windowAction = [this](const char *name, const QString &caption, int picture) {
        // For "Выровнять &горизонтально" the hint becomes "Выровнять горизонтально".
        return NewAction(name, caption, QString(caption).remove(QLatin1Char('&')), picture);
    };
    actWindowCascade = windowAction("actWindowCascade", QStringLiteral("&Каскадом"), piCascade);
    actWindowTileHorizontal = windowAction("actWindowTileHorizontal",
                                           QStringLiteral("Выровнять &горизонтально"),
                                           piTileHorizontal);
    actWindowTileVertical = windowAction("actWindowTileVertical",
                                         QStringLiteral("Выровнять &вертикально"), piTileVertical);
    actWindowMinimizeAll = windowAction("actWindowMinimizeAll", QStringLiteral("&Свернуть все"), -1);
    actWindowArrange = windowAction("actWindowArrange", QStringLiteral("&Упорядочить"), -1);
    actWindowClose = windowAction("actWindowClose", QStringLiteral("Закрыть &окно"), -1);
    actWindowClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Cascade calls the area directly; tiling, minimizing and arranging go through helpers that
    // take the area.
    connect(actWindowCascade, &QAction::triggered, this,
            [this] { FMdiArea->cascadeSubWindows(); });
    connect(actWindowTileHorizontal, &QAction::triggered, this,
            [this] { TileHorizontally(FMdiArea); });
    connect(actWindowTileVertical, &QAction::triggered, this,
            [this] { TileVertically(FMdiArea); });
    connect(actWindowMinimizeAll, &QAction::triggered, this, [this] { MinimizeAll(FMdiArea); });
    connect(actWindowArrange, &QAction::triggered, this, [this] { ArrangeIcons(FMdiArea); });
    connect(actWindowClose, &QAction::triggered, this,
            [this] { Command([this] { FMdiArea->closeActiveSubWindow(); }); });

    // Filled with the device types once the menus are there.
    pmDevice = new QMenu(this);
    // Left empty here; AddTypeEntries adds one entry per device type.
    pmDevice->setObjectName(QStringLiteral("pmDevice"));
}

// Each type is added at most once, so a second call with the same code changes nothing.
void TfmMain::AddTypeEntries(const TDeviceDescriptor &type)
{
    if (FTypeEntries.count(type.Code))
        return;
    // operator[] creates the record. Write and Read stay null for a type without files, which is
    // why UpdateActions tests entries.Write.
    TTypeEntries &entries = FTypeEntries[type.Code];
    const TDeviceType code = type.Code;
    // Enabled while the type has a window (UpdateActions): a type without
    // documents (VRS) keeps its entry, which never works.
    entries.New = NewAction(QStringLiteral("actNew") + type.Id, type.NewEntry, type.NewHint,
                            piDocument);
    // The type code is kept in the action's data as an int.
    entries.New->setData(int(code));
    entries.New->setEnabled(false);
    connect(entries.New, &QAction::triggered, this, [this, code] { NewDocument(code); });
    pmDevice->addAction(entries.New);
    // The File > "Новая конфигурация" copy follows this entry's enabled state through CopyEntry,
    // so UpdateActions only has to set the original.
    mniNewConf->addAction(CopyEntry(entries.New, mniNewConf));

    entries.Device = new QMenu(type.DeviceMenu, mniDevice);
    entries.Device->setObjectName(QStringLiteral("mniDev") + type.Id);
    // Inserting before "Обновить прошивку" keeps the type submenus in the order the types are
    // added, above that entry.
    mniDevice->insertMenu(actDevRefirmware, entries.Device);
    // A type without files gets a disabled submenu and no read or write entries.
    if (!type.HasFiles()) {
        entries.Device->menuAction()->setEnabled(false);
        return;
    }
    const QString name = QStringLiteral("actDevConf") + type.Id;
    entries.Write = NewAction(name + QStringLiteral("Write"), QStringLiteral("&Записать конфигурацию"),
                              QString());
    entries.Read = NewAction(name + QStringLiteral("Read"), QStringLiteral("&Прочитать конфигурацию"),
                             QString());
    entries.Write->setData(int(code));
    entries.Read->setData(int(code));
    // A write goes by the current device type, not by the entry's own.
    connect(entries.Write, &QAction::triggered, this, [this] { Command([this] { WriteToDevice(); }); });
    // Reading passes the entry's own code, which ReadFromDevice makes the current device type.
    connect(entries.Read, &QAction::triggered, this,
            [this, code] { Command([this, code] { ReadFromDevice(code); }); });
    entries.Device->addAction(entries.Write);
    entries.Device->addAction(entries.Read);
}

// Expects CreateActions to have run, since every action added here must already exist.
void TfmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mmMain"));

    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("mniFile"));
    mniNewConf = file->addMenu(QStringLiteral("&Новая конфигурация"));
    mniNewConf->setObjectName(QStringLiteral("mniNewConf"));
    file->addAction(actOpen);
    file->addAction(actSave);
    file->addAction(actSaveAs);
    file->addSeparator();
    file->addAction(actReport);
    file->addAction(actPrint);
    file->addSeparator();
    mniRecent = file->addMenu(QStringLiteral("&Последние файлы"));
    mniRecent->setObjectName(QStringLiteral("mniRecent"));
    // The recent-files submenu is filled only after mniRecent has been assigned.
    FillRecentMenu();
    file->addSeparator();
    file->addAction(actExit);

    QMenu *edit = bar->addMenu(QStringLiteral("П&равка"));
    edit->setObjectName(QStringLiteral("mniEdit"));
    edit->addAction(actUndo);
    edit->addAction(actRedo);

    QMenu *service = bar->addMenu(QStringLiteral("&Сервис"));
    service->setObjectName(QStringLiteral("mniService"));
    service->addAction(FCheck->Action());
    service->addAction(actJournal);
    service->addAction(actSettings);

    // Each device type's submenu goes before "Обновить прошивку".
    mniDevice = bar->addMenu(QStringLiteral("&Устройство"));
    mniDevice->setObjectName(QStringLiteral("mniDevice"));
    mniDevice->addAction(actDevRefirmware);
    mniDevice->addSeparator();
    mniDevice->addAction(actDevCompare);
    mniDevice->addAction(actDevBackup);
    mniDevice->addAction(actDevRestore);

    mniWindows = bar->addMenu(QStringLiteral("&Окна"));
    mniWindows->setObjectName(QStringLiteral("mniWindows"));
    mniWindows->addActions({actWindowCascade, actWindowTileHorizontal, actWindowTileVertical,
                            actWindowMinimizeAll, actWindowArrange, actWindowClose});
    mniWindows->addSeparator();
    mniWindows->addAction(actCloseAll);
    // The window list is rebuilt every time the menu is about to show, so it reflects documents
    // opened or closed since.
    connect(mniWindows, &QMenu::aboutToShow, this, &TfmMain::FillWindowList);

    QMenu *help = bar->addMenu(QStringLiteral("С&правка"));
    help->setObjectName(QStringLiteral("mniHelp"));
    help->addAction(actShowAbout);
}

// Any pending edit is committed first, then the document's own history is made the group's active
// stack, so the step acts on this document whatever stack the group held before.
void TfmMain::UndoCommand(bool redo)
{
    TfmBaseMDI *doc = ActiveDocument();
    if (!doc)
        return;
    doc->CommitPendingEdit();
    FUndoGroup->setActiveStack(&doc->Document().History());
    if (redo)
        FUndoGroup->redo();
    else
        FUndoGroup->undo();
}

// The previous separator and entries are deleted first so repeated openings do not pile them up;
// with no documents no separator is added.
void TfmMain::FillWindowList()
{
    qDeleteAll(FWindowListActions);
    FWindowListActions.clear();
    const QList<TfmBaseMDI *> documents = Documents();
    if (documents.isEmpty())
        return;
    FWindowListActions << mniWindows->addSeparator();
    TfmBaseMDI *active = ActiveDocument();
    int number = 1;
    for (TfmBaseMDI *doc : documents) {
        QString caption = doc->ShownCaption();
        // Ampersands in a caption are doubled so they are not read as mnemonics: "A&B" is shown as
        // "A&B", not "AB".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only the first nine windows get a digit mnemonic: the third is "&3 caption", the tenth
        // plain "10 caption".
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction *entry = mniWindows->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(doc == active);
        // The document may close before the entry is chosen; the guarded pointer is then null and
        // the entry does nothing.
        QPointer<TfmBaseMDI> target(doc);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target) {
                // A minimized window is restored before being activated.
                if (target->isMinimized())
                    target->showNormal();
                FMdiArea->setActiveSubWindow(target);
            }
        });
        FWindowListActions << entry;
        ++number;
    }
}

void TfmMain::UpdateActions()
{
    // tsMain may not exist yet, in which case nothing counts as open.
    const bool any = tsMain && tsMain->count() > 0;
    actCloseAll->setEnabled(any);
    actSave->setEnabled(any);
    actSaveAs->setEnabled(any);
    actReport->setEnabled(any);
    actPrint->setEnabled(any);
    for (QAction *a : {actWindowCascade, actWindowTileHorizontal, actWindowTileVertical,
                       actWindowMinimizeAll, actWindowArrange, actWindowClose})
        a->setEnabled(any);

    TfmBaseMDI *active = any ? ActiveDocument() : nullptr;
    // With no active document the group has no active stack, so undo and redo disable themselves.
    FUndoGroup->setActiveStack(active ? &active->Document().History() : nullptr);
    const TDeviceType activeType = active ? active->DocumentType() : dtNone;
    const TDeviceDescriptor *activeDescriptor = FindDeviceType(activeType);
    // Comparing needs an active document whose type has files.
    actDevCompare->setEnabled(activeDescriptor && activeDescriptor->HasFiles());
    for (const auto &[code, entries] : FTypeEntries) {
        // Writing is allowed only when both the active document and the current device type are
        // this type: with an active document of type A and FDeviceType B, A's write entry is
        // disabled.
        if (entries.Write)
            entries.Write->setEnabled(activeType == code && FDeviceType == code);
        // A type whose window this build lacks cannot be created.
        const TDeviceDescriptor *type = FindDeviceType(code);
        entries.New->setEnabled(type && type->HasDocuments() && DocumentTypeEntry(code) != nullptr);
    }
}

} // namespace vrs
