#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vrs {

class FileDialogs;
class Prompt;
class TJournal;
class TJournalFilterModel;
class TJournalModel;

// "Журнал работ": the records of the local journal, newest first, with
// filters for the serial number, the kind of job, the result and a text,
// their export as CSV, and the record's file or backup opened by a double
// click.  A window of its own beside the main window, not modal, so that
// the engineer can keep it open while working.
class TfmJournal : public QDialog {
    Q_OBJECT
public:
    TfmJournal(TJournal &journal, Prompt &prompt, FileDialogs &dialogs, QWidget *parent = nullptr);

    // Reads the records again, keeping the filters.
    void Reload();

    // Opens a file that is not a configuration (a firmware image, a damaged
    // backup); false when nothing could open it.  The default asks the
    // desktop.
    using FileOpener = std::function<bool(const QString &file)>;
    void SetFileOpener(FileOpener opener) { FOpenFile = std::move(opener); }

    TJournalFilterModel *Filter() const { return FFilter; }
    QTableView *View() const { return vtJournal; }

signals:
    // A configuration file (".vr5") of a record, to open as a document.
    void DocumentRequested(const QString &file);

private:
    void BuildControls();
    void ApplyFilters();
    void ShowCount();
    void ExportCsv();
    void OpenRecordFile(const QModelIndex &index);

    TJournal &FJournal;
    Prompt &FPrompt;
    FileDialogs &FDialogs;
    FileOpener FOpenFile;
    TJournalModel *FModel = nullptr;
    TJournalFilterModel *FFilter = nullptr;
    bool FColumnsFitted = false;

    QLineEdit *edSerial = nullptr;
    QComboBox *cbKind = nullptr;
    QComboBox *cbResult = nullptr;
    QLineEdit *edSearch = nullptr;
    QTableView *vtJournal = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnClose = nullptr;
};

} // namespace vrs
