#include "shell/main_window.h"

#include "appsettings/settings.h"
#include "appsettings/settings_error.h"
#include "ui/core/prompt.h"
#include "ui/core/command_guard.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace vrs {

namespace {

bool IsConfigFileName(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".vr5"), Qt::CaseInsensitive);
}

} // namespace

QStringList ConfigFilesIn(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls)
        if (url.isLocalFile() && IsConfigFileName(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}

void TfmMain::OpenFiles(const QStringList &fileNames)
{
    // Each file on its own: one that cannot be opened does not keep the
    // others from opening.
    for (const QString &fileName : fileNames)
        Command([this, fileName] { OpenFile(fileName); });
}

void TfmMain::RememberFile(const QString &fileName)
{
    if (FSettings->RecentFiles().Add(fileName))
        SaveSettingsNow();
    FillRecentMenu();
}

void TfmMain::SaveSettingsNow()
{
    try {
        FSettings->Save();
        FSettingsFailing = false;
    } catch (const ESettingsError &e) {
        // The change stays in memory and is written with the next one, or
        // at the end; the user hears of it once.
        if (!FSettingsFailing)
            FPrompt->Show(Prompt::Kind::Warning, ErrorCaption(), e.Message());
        FSettingsFailing = true;
    }
}

void TfmMain::FillRecentMenu()
{
    mniRecent->clear();
    const QStringList files = FSettings->RecentFiles().Files();
    int number = 1;
    for (const QString &file : files) {
        QString shown = QDir::toNativeSeparators(file);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = mniRecent->addAction(QStringLiteral("&%1 %2").arg(number++).arg(shown));
        entry->setData(file);
        entry->setStatusTip(QDir::toNativeSeparators(file));
        connect(entry, &QAction::triggered, this,
                [this, file] { Command([this, file] { OpenRecentFile(file); }); });
    }
    mniRecent->menuAction()->setEnabled(!files.isEmpty());
}

void TfmMain::OpenRecentFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        if (FSettings->RecentFiles().Remove(fileName))
            SaveSettingsNow();
        FillRecentMenu();
        FPrompt->Show(Prompt::Kind::Warning, ErrorCaption(),
                      QStringLiteral("Файл «%1» не найден. Он удалён из списка последних файлов.")
                          .arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    OpenFile(fileName);
}

void TfmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!ConfigFilesIn(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent *event)
{
    const QStringList files = ConfigFilesIn(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: a message box must not hold up the
    // program the files were dragged from.
    QTimer::singleShot(0, this, [this, files] { OpenFiles(files); });
}

} // namespace vrs
