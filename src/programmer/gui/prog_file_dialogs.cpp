/*
 * Implements the programmer's file questions with the toolkit's own dialogs and supplies their
 * title and filter strings. Each dialog is built on the stack and run modally through one helper
 * that turns a cancel or an empty selection into an empty name. Both dialogs add a default suffix
 * to a name typed without one.
 */
#include "programmer/gui/prog_file_dialogs.h"

#include <QFileDialog>

namespace vrs {

QString FirmwareDialogTitle()
{
    return QStringLiteral("Выберите файл прошивки");
}

QString FirmwareFileFilter()
{
    return QStringLiteral("Veltrona firmware file (*.vff)");
}

QString LogFileFilter()
{
    return QStringLiteral("Text (*.txt)");
}

namespace {

QString RunDialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // When several files are selected, only the first is returned.
    return dialog.selectedFiles().first();
}

} // namespace

QString TStandardProgrammerFileDialogs::OpenFirmwareName(QWidget *parent, const QString &initialFolder)
{
    QFileDialog dialog(parent, FirmwareDialogTitle(), initialFolder, FirmwareFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that is already there.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("vff"));
    return RunDialog(dialog);
}

QString TStandardProgrammerFileDialogs::SaveLogName(QWidget *parent)
{
    QFileDialog dialog(parent, QString(), QString(), LogFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Overwriting is confirmed by the dialog itself in save mode.
    return RunDialog(dialog);
}

} // namespace vrs
