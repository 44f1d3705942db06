/*
 * Offers and carries out recovery of unsaved document copies left by a run that ended abnormally.
 * It also keeps work when the program ends on a signal. SetRecoveryStore must come first:
 * OfferRecovery and EndKeepingWork do nothing with copies while there is no keeper. OfferRecovery
 * claims the leftovers, asks once for all of them, and acts on each according to the answer. It
 * reports the entries that failed in a single warning. RestoreDocument opens one copy, then adopts
 * it into this run's store so that the keeper goes on writing it.
 */
#include "shell/main_window.h"

#include "appsettings/settings.h"
#include "appsettings/settings_error.h"
#include "config/config_file.h"
#include "shell/pictures.h"
#include "shell/recovery_keeper.h"
#include "shell/window_placement.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"
#include "ui/core/prompt.h"

#include <QDir>
#include <QTimer>

namespace vrs {

namespace {

const QString kTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

QString Bullet(const QString &text)
{
    return QStringLiteral("• ") + text;
}

// The document a recovery file belongs to, as the user knows it: its file,
// or its type when it had none.
QString RecoveredName(const TfmMain &main, const TRecoveryEntry &entry)
{
    if (!entry.Record.FileName.isEmpty())
        return QDir::toNativeSeparators(entry.Record.FileName);
    if (const TDocumentType *type = main.DocumentTypeEntry(entry.Record.Type))
        return QStringLiteral("%1 (без файла)").arg(type->Caption);
    // When the copy has no file name and its type is not registered, the copy's own path is all
    // that can name it.
    return QDir::toNativeSeparators(entry.Path);
}

// A damaged copy is named with its file, so that it can be found.
QString DamagedLine(const TfmMain &main, const TRecoveryEntry &entry)
{
    const QString name = RecoveredName(main, entry);
    const QString path = QDir::toNativeSeparators(entry.Path);
    QString line = QStringLiteral("%1 — копия повреждена (%2), восстановить её нельзя")
                       .arg(name, entry.Problem);
    // When the name is already the path, as with an unknown type, the path is not repeated.
    if (name != path)
        line += QStringLiteral(": «%1»").arg(path);
    return line;
}

} // namespace

void TfmMain::SetRecoveryStore(std::unique_ptr<TRecoveryStore> store)
{
    // A failed write is shown to the user every time it happens, since each one leaves changes
    // that could not be recovered.
    FRecovery = std::make_unique<TRecoveryKeeper>(std::move(store));
    connect(FRecovery.get(), &TRecoveryKeeper::WriteFailed, this, [this](const QString &message) {
        FPrompt->Show(Prompt::Kind::Warning, ErrorCaption(),
                      QStringLiteral("Копия несохранённых изменений не записана, и после сбоя "
                                     "их нельзя будет восстановить.\n%1")
                          .arg(message));
    });
    // Documents opened before the store was set are watched too.
    const QList<TfmBaseMDI *> documents = Documents();
    for (TfmBaseMDI *doc : documents)
        FRecovery->Watch(doc);
}

void TfmMain::OfferRecovery()
{
    if (!FRecovery)
        return;
    TRecoveryStore &store = FRecovery->Store();
    const QList<TRecoveryEntry> entries = store.ClaimLeftovers();
    // With no leftovers, the claim is released at once and nothing is asked.
    if (entries.isEmpty()) {
        store.ReleaseLeftovers(false);
        return;
    }

    QStringList lines;
    for (const TRecoveryEntry &entry : entries) {
        // A sound copy is listed with the local time it was changed; a damaged one is listed with
        // its path so the user can find it.
        if (entry.IsSound())
            lines << Bullet(QStringLiteral("%1 — изменён %2")
                                .arg(RecoveredName(*this, entry),
                                     entry.Record.Changed.toLocalTime().toString(kTimeFormat)));
        else
            lines << Bullet(DamagedLine(*this, entry));
    }
    const QString question =
        QStringLiteral("Программа была завершена, не сохранив изменения в документах:\n\n%1\n\n"
                       "«Восстановить» откроет их снова, с несохранёнными изменениями; «Позже» "
                       "оставит копии до следующего запуска; «Удалить» удалит копии.")
            .arg(lines.join(QLatin1Char('\n')));
    const Prompt::RecoveryAnswer answer = FPrompt->AskRecovery(AppTitle(), question);

    QStringList problems;
    for (const TRecoveryEntry &entry : entries) {
        QString problem;
        // Restore opens the sound copies and counts every damaged copy as a problem. Delete counts
        // only the copies it fails to remove. Later does nothing to any copy.
        if (answer == Prompt::RecoveryAnswer::Restore)
            problem = entry.IsSound()
                ? RestoreDocument(entry)
                : QStringLiteral("%1, «%2»").arg(entry.Problem, QDir::toNativeSeparators(entry.Path));
        else if (answer == Prompt::RecoveryAnswer::Delete && !TRecoveryStore::Remove(entry.Path))
            problem = QStringLiteral("не удалось удалить «%1»").arg(QDir::toNativeSeparators(entry.Path));
        if (!problem.isEmpty())
            problems << Bullet(QStringLiteral("%1: %2").arg(RecoveredName(*this, entry), problem));
    }
    // Only the Later answer releases the claim with false, the same value used when there were no
    // leftovers.
    store.ReleaseLeftovers(answer != Prompt::RecoveryAnswer::Later);
    // Restored documents change which commands are available.
    UpdateActions();

    if (problems.isEmpty())
        return;
    // A copy that could not be used stays where it is: the next start
    // offers it again, and whoever looks into the folder finds it.
    const QString text = answer == Prompt::RecoveryAnswer::Restore
        ? QStringLiteral("Не всё удалось восстановить:\n\n%1\n\nЭти копии оставлены в папке «%2» "
                         "и будут предложены при следующем запуске.")
        : QStringLiteral("Не всё удалось удалить:\n\n%1\n\nПапка: «%2».");
    FPrompt->Show(Prompt::Kind::Warning, AppTitle(),
                  text.arg(problems.join(QLatin1Char('\n')), QDir::toNativeSeparators(store.Folder())));
}

QString TfmMain::RestoreDocument(const TRecoveryEntry &entry)
{
    TfmBaseMDI *doc = nullptr;
    try {
        // A window that cannot be created costs only this entry; the error text becomes its
        // problem line.
        doc = CreateDocumentWindow(entry.Record.Type, piDocument, false);
    } catch (const ECommandError &e) {
        return e.Message();
    }
    QString message;
    if (!doc->RestoreContent(entry.Record.Root, entry.Record.FileName, &message)) {
        // The window was made for this content only.
        doc->close();
        // An empty message from RestoreContent is replaced by a general one, so that the problem
        // line always names a cause.
        return message.isEmpty() ? QStringLiteral("Некорректная конфигурация") : message;
    }
    FDeviceType = entry.Record.Type;
    // The copy becomes this run's: the document goes on with it.
    QString error;
    // Adopt returns an empty path on failure. The document stays open, but the copy is left where
    // it is and the keeper is not told about it.
    const QString adopted = FRecovery->Store().Adopt(entry.Path, &error);
    if (adopted.isEmpty())
        return QStringLiteral("документ открыт, но его копия осталась на месте (%1)").arg(error);
    // The keeper carries on from the adopted copy and keeps the original change time.
    FRecovery->Continue(doc, adopted, entry.Record.Changed);
    return QString();
}

QStringList TfmMain::EndKeepingWork()
{
    QStringList problems;
    // A second call returns an empty list; the problems were collected by the first call.
    if (FEnding)
        return problems;
    FEnding = true;
    // Stopping the timer keeps a delayed placement write from coming after the final save.
    FPlacementTimer->stop();
    if (FRecovery)
        problems << FRecovery->KeepAllNow();
    QString error;
    if (FPlacement && !FPlacement->Save(this, &error))
        problems << QStringLiteral("Не удалось сохранить положение окна в «%1»: %2")
                        .arg(QDir::toNativeSeparators(FPlacement->FileName()), error);
    try {
        FSettings->Save();
    } catch (const ESettingsError &e) {
        problems << e.Message();
    }
    return problems;
}

} // namespace vrs
