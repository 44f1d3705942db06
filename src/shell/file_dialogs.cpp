/*
 * Wraps QFileDialog for the configuration, report and CSV questions, always using the toolkit's
 * own dialog rather than the desktop's. Each function builds a modal dialog, runs it, and returns
 * the first selected path, or an empty string when cancelled or nothing was chosen. Save questions
 * set a default suffix. Configuration names also pass through WithConfigExtension, and report and
 * CSV questions can preselect a suggested name and folder.
 */
#include "shell/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vrs {

QString OpenDialogTitle()
{
    return QStringLiteral("Открыть конфигурацию...");
}

QString SaveDialogTitle()
{
    return QStringLiteral("Сохранить конфигурацию в...");
}

QString ConfigFileFilter()
{
    return QStringLiteral("Файлы конфигурации VRS-5 (*.vr5)");
}

QString ReportFileFilter()
{
    return QStringLiteral("Отчёты PDF (*.pdf)");
}

QString WithConfigExtension(const QString &fileName)
{
    // An empty name stays empty, so a cancel never turns into ".vr5"; an existing suffix is kept.
    // Example: "plant" becomes "plant.vr5", while "plant.cfg" stays as it is.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QStringLiteral(".vr5");
}

QString TStandardFileDialogs::OpenConfigName(QWidget *parent)
{
    QFileDialog dialog(parent, OpenDialogTitle(), QString(), ConfigFileFilter());
    // Without the native dialog, the question looks the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString TStandardFileDialogs::SaveConfigName(QWidget *parent)
{
    QFileDialog dialog(parent, SaveDialogTitle(), QString(), ConfigFileFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds the suffix before it asks about overwriting, so the
    // question is about the file that will really be written.
    dialog.setDefaultSuffix(QStringLiteral("vr5"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return WithConfigExtension(dialog.selectedFiles().constFirst());
}

namespace {

// A save question offering a name (and its folder, when it has one), with
// the suffix added to a name typed without one.
QString AskSaveName(QWidget *parent, const QString &title, const QString &filter, const QString &suffix,
                    const QString &suggested)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    const QFileInfo offered(suggested);
    // Only an absolute suggestion sets the folder. A bare name such as "journal.csv" only fills in
    // the name and leaves the dialog's folder as it is.
    if (offered.isAbsolute())
        dialog.setDirectory(offered.absolutePath());
    // fileName() drops the folder, so the name field holds just the name.
    dialog.selectFile(offered.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString TStandardFileDialogs::SaveReportName(QWidget *parent, const QString &suggested)
{
    return AskSaveName(parent, QStringLiteral("Сохранить отчёт в..."), ReportFileFilter(), QStringLiteral("pdf"),
                       suggested);
}

QString TStandardFileDialogs::SaveCsvName(QWidget *parent, const QString &suggested)
{
    return AskSaveName(parent, QStringLiteral("Экспорт журнала в..."), QStringLiteral("Файлы CSV (*.csv)"),
                       QStringLiteral("csv"), suggested);
}

} // namespace vrs
