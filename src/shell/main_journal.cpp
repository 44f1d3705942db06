/*
 * Links the main window to a work journal, which may be absent. SetJournal stores it and enables
 * or disables the journal action. JournalCommand builds the journal window on first use and
 * reloads it on every call. ReportInput adds a journal section to reports of documents read from a
 * device.
 */
#include "shell/main_window.h"

#include "appsettings/settings.h"
#include "journal/journal.h"
#include "shell/file_dialogs.h"
#include "shell/journal_section.h"
#include "shell/journal_window.h"
#include "shell/report_commands.h"
#include "ui/base_mdi.h"

#include <QAction>

namespace vrs {

void TfmMain::SetJournal(TJournal *journal)
{
    FJournal = journal;
    delete FJournalWindow;
    actJournal->setEnabled(journal != nullptr);
}

void TfmMain::JournalCommand()
{
    if (!FJournal)
        return;
    if (!FJournalWindow) {
        // Files the journal window asks for go through Command, so an error opening one is
        // reported and the actions are updated afterwards.
        FJournalWindow = new TfmJournal(*FJournal, *FPrompt, *FFileDialogs, this);
        connect(FJournalWindow, &TfmJournal::DocumentRequested, this,
                [this](const QString &file) { Command([this, file] { OpenFile(file); }); });
    }
    // Reloading on every call means a window that is already open shows records added since it was
    // last shown.
    FJournalWindow->Reload();
    FJournalWindow->show();
    FJournalWindow->raise();
    FJournalWindow->activateWindow();
}

void TfmMain::JournalServerChanged()
{
    if (FJournal && FJournal->Server() != FSettings->JournalServer())
        FJournal->SetServer(FSettings->JournalServer());
}

TReportInput TfmMain::ReportInput(TfmBaseMDI &document) const
{
    TReportInput input = ReportInputOf(document);
    const QString &serial = input.Source.SerialNumber;
    // Only documents read from a device with a known serial number get a journal section; all
    // others get the report input unchanged.
    if (!FJournal || !input.Source.FromDevice || serial.isEmpty())
        return input;
    TJournalFilter filter;
    filter.serial = serial;
    QList<TJournalRecord> records;
    QString error;
    // A journal that cannot be read costs the report its records, not the
    // report.
    if (FJournal->Records(filter, &records, &error)) {
        input.Extra.push_back(JournalReportSection(serial, records));
    } else {
        TReportSection section = JournalReportSection(serial, {});
        section.EmptyText = QStringLiteral("Журнал работ не удалось прочитать: %1").arg(error);
        input.Extra.push_back(section);
    }
    return input;
}

} // namespace vrs
