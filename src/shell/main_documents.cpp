#include "shell/main_window.h"

#include "appsettings/settings.h"
#include "config/config_file.h"
#include "devices/device_factory.h"
#include "devices/device_types.h"
#include "document/document.h"
#include "shell/check_dock.h"
#include "shell/device_commands.h"
#include "shell/doc_tab_bar.h"
#include "shell/file_dialogs.h"
#include "shell/pictures.h"
#include "shell/recovery_keeper.h"
#include "shell/screen_fit.h"
#include "shell/settings_dialog.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"
#include "ui/core/prompt.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QUndoGroup>

namespace vrs {

TfmBaseMDI *TfmMain::CreateDocumentWindow(TDeviceType type, int picture, bool reuse)
{
    const TDocumentType *entry = DocumentTypeEntry(type);
    const TDeviceDescriptor *descriptor = FindDeviceType(type);
    if (!entry || !entry->Create || !descriptor || !descriptor->HasDocuments())
        throw ECommandError(QStringLiteral("Конфигурации %1 в этой версии программы не поддерживаются.")
                                .arg(descriptor ? descriptor->Title : QStringLiteral("без типа")));
    if (reuse) {
        const QList<TfmBaseMDI *> documents = Documents();
        for (TfmBaseMDI *doc : documents)
            if (doc->DocumentType() == type) {
                tsMain->setCurrentIndex(tsMain->IndexOf(doc));
                return doc;
            }
    }

    // The document's models carry the site's defaults as the settings hold
    // them when each is made: a load then equals `vrs5ctl rebuild`.
    TfmBaseMDI *doc = entry->Create(DeviceModelFactory(
        type, [settings = FSettings.get()] { return TSiteDefaults{settings->RegServers()}; }));
    const QIcon icon = MainPicture(picture);
    doc->setWindowIcon(icon);
    doc->SetDocumentCommands(FCommands.get());
    connect(doc, &TfmBaseMDI::DocClosed, this, &TfmMain::OnDocClosed);
    connect(doc, &TfmBaseMDI::DocCaptionChanged, this, &TfmMain::OnDocCaption);
    FUndoGroup->addStack(&doc->Document().History());
    doc->SetChangesGuard([this](TfmBaseMDI &changed) { return AskToSave(changed); });
    if (FRecovery)
        FRecovery->Watch(doc);
    FCheck->Watch(doc);
    FMdiArea->addSubWindow(doc);

    const QSignalBlocker quiet(tsMain);
    const int index = tsMain->AddDocument(doc, doc->ShownCaption(), icon);
    tsMain->setCurrentIndex(index);
    ShowTabCaption(doc);
    pTabs->setVisible(tsMain->count() > 1);

    doc->show();
    // The area places new windows one below the other; on a small screen
    // that runs them out of sight.  A window is not squeezed below what its
    // controls need to be read: what the area cannot show is scrolled to,
    // with the window's caption and top in sight.
    const QRect area = FMdiArea->viewport()->rect();
    const QSize size = doc->size().boundedTo(area.size()).expandedTo(
        doc->sizeHint().boundedTo(doc->size()));
    doc->setGeometry(FitInto(QRect(doc->pos(), size),
                             QRect(area.topLeft(), area.size().expandedTo(size))));
    FMdiArea->setActiveSubWindow(doc);
    return doc;
}

bool TfmMain::LoadDocument(const TJsonValue &root, TDeviceType start)
{
    return LoadRoot(root, start) != LoadResult::Unknown;
}

TfmMain::LoadResult TfmMain::LoadRoot(const TJsonValue &root, TDeviceType start,
                                      TfmBaseMDI **loaded)
{
    if (!root.isObject())
        return LoadResult::Unknown;
    const TDeviceType type = RecognizeDeviceType(root, start);
    if (type == dtNone)
        return LoadResult::Unknown;

    // An open document of the type is reloaded in place, the active one
    // first, then the others from the top of the stack down.
    TfmBaseMDI *target = nullptr;
    QList<QMdiSubWindow *> stack = FMdiArea->subWindowList(QMdiArea::StackingOrder);
    if (TfmBaseMDI *active = ActiveDocument())
        stack.append(active);
    for (auto it = stack.crbegin(); it != stack.crend() && !target; ++it) {
        auto *doc = qobject_cast<TfmBaseMDI *>(*it);
        if (doc && tsMain->IndexOf(doc) >= 0 && doc->DocumentType() == type)
            target = doc;
    }
    // The content it replaces may hold unsaved changes; "Отмена" keeps it.
    if (target && !target->ResolveChanges())
        return LoadResult::Kept;
    if (!target)
        target = CreateDocumentWindow(type, piDocument, false);

    FDeviceType = type;
    QString message;
    if (!target->LoadJSON(root, &message)) {
        FPrompt->Show(Prompt::Kind::Error, ErrorCaption(),
                      message.isEmpty() ? QStringLiteral("Некорректная конфигурация") : message);
        return LoadResult::Refused;
    }
    // Loaded from elsewhere: the file it was last saved to is not its file now.
    target->SetFileName(QString());
    if (loaded)
        *loaded = target;
    return LoadResult::Loaded;
}

void TfmMain::NewDocument(TDeviceType type)
{
    Command([this, type] {
        FDeviceType = type;
        CreateDocumentWindow(type, piDocument, false);
    });
}

void TfmMain::OpenCommand()
{
    const QString fileName = FFileDialogs->OpenConfigName(this);
    if (!fileName.isEmpty())
        OpenFile(fileName);
}

void TfmMain::OpenFile(const QString &fileName)
{
    TJsonValue root;
    QString error;
    if (!ReadConfigFile(fileName, &root, &error))
        throw ECommandError(error);
    // A file that is a JSON object but names no known device would otherwise
    // open nothing without a word.
    TfmBaseMDI *doc = nullptr;
    const LoadResult result = LoadRoot(root, dtNone, &doc);
    if (result == LoadResult::Unknown)
        throw ECommandError(
            QStringLiteral("Файл «%1» не является файлом конфигурации: в нём нет настроек %2.")
                .arg(QDir::toNativeSeparators(fileName), DocumentTypeTitles()));
    if (result != LoadResult::Loaded)
        return;
    doc->SetFileName(fileName);
    RememberFile(fileName);
}

void TfmMain::SaveCommand(bool askName)
{
    if (TfmBaseMDI *doc = ActiveDocument())
        SaveDocument(*doc, askName);
}

bool TfmMain::SaveDocument(TfmBaseMDI &doc, bool askName)
{
    QString fileName = doc.FileName();
    if (askName || fileName.isEmpty()) {
        fileName = FFileDialogs->SaveConfigName(this);
        if (fileName.isEmpty())
            return false;
    }
    return RunGuarded(*FPrompt, [&] { WriteDocument(doc, fileName); });
}

void TfmMain::SaveActiveDocument(const QString &fileName)
{
    if (TfmBaseMDI *doc = ActiveDocument())
        WriteDocument(*doc, fileName);
}

void TfmMain::WriteDocument(TfmBaseMDI &doc, const QString &fileName)
{
    const std::optional<TJsonValue> root = doc.BuildJSON();
    if (!root)
        throw ECommandError(QStringLiteral("Документ «%1» нельзя сохранить в файл.")
                                .arg(doc.TypeCaption()));
    QString error;
    if (!WriteConfigFile(fileName, *root, &error))
        throw ECommandError(error);
    doc.SetFileName(fileName);
    doc.MarkSaved();
    if (FRecovery)
        FRecovery->Saved(&doc);
    RememberFile(fileName);
}

bool TfmMain::AskToSave(TfmBaseMDI &doc)
{
    // The user must see which document the question is about.
    if (FMdiArea->currentSubWindow() != &doc)
        FMdiArea->setActiveSubWindow(&doc);
    const QString name = doc.FileName().isEmpty() ? doc.TypeCaption()
                                                  : QDir::toNativeSeparators(doc.FileName());
    switch (FPrompt->AskSave(AppTitle(),
                             QStringLiteral("Документ «%1» изменён.\nСохранить изменения?").arg(name))) {
    case Prompt::SaveAnswer::Save:
        // A save that fails or is called off keeps the document as it is.
        return SaveDocument(doc, false);
    case Prompt::SaveAnswer::Discard:
        return true;
    case Prompt::SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool TfmMain::CloseDocuments()
{
    const QList<TfmBaseMDI *> documents = Documents();
    QList<QPointer<TfmBaseMDI>> guarded(documents.cbegin(), documents.cend());
    // "Отмена" for one document keeps it and those after it open.
    for (const QPointer<TfmBaseMDI> &doc : guarded)
        if (doc && !doc->close())
            return false;
    return true;
}

void TfmMain::CloseAll()
{
    if (CloseDocuments())
        FDeviceType = dtNone;
}

void TfmMain::SettingsCommand()
{
    // The journal follows the settings as they stand, even when writing
    // them failed.
    try {
        EditSettings(this, *FSettings);
    } catch (...) {
        JournalServerChanged();
        throw;
    }
    JournalServerChanged();
}

} // namespace vrs
