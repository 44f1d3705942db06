/*
 * Shows the journal of device work in a dialog. Records are read from TJournal into a
 * TJournalModel, filtered by a TJournalFilterModel and sorted by the table, newest first. The
 * constructor does not read the journal; Reload fills the table. Each change in the four filter
 * fields runs ApplyFilters, and the count label and export button follow the number of rows shown.
 * Activating a row opens its file: .vr5 files go back to the program through DocumentRequested,
 * any other file to the system through FOpenFile. Export writes the shown records as CSV through
 * QSaveFile.
 */
#include "shell/journal_window.h"

#include "journal/journal.h"
#include "journal/journal_export.h"
#include "journal/journal_filter.h"
#include "journal/journal_model.h"
#include "shell/file_dialogs.h"
#include "ui/core/prompt.h"
#include "ui/hint.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace vrs {

namespace {

QString Title()
{
    return QStringLiteral("Журнал работ");
}

// A button named for the keyboard and for screen readers by its caption.
QPushButton *NewButton(const char *name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // The accessible name is the caption without its mnemonic marker: "О&бновить" becomes
    // "Обновить".
    button->setAccessibleName(QString(caption).remove(u'&'));
    // Enter on a row opens its file; it must not press a button as well.
    button->setAutoDefault(false);
    SetHint(button, hint);
    return button;
}

} // namespace

// FOpenFile starts out as the system's handler for the file. A false result is what OpenRecordFile
// reports as "no program for it".
TfmJournal::TfmJournal(TJournal &journal, Prompt &prompt, FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), FJournal(journal), FPrompt(prompt), FDialogs(dialogs),
      FOpenFile([](const QString &file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); })
{
    setObjectName(QStringLiteral("TfmJournal"));
    setWindowTitle(Title());
    // Minimized and maximized like any window of its own.
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(1000, 520);
    FModel = new TJournalModel(this);
    FFilter = new TJournalFilterModel(this);
    FFilter->setSourceModel(FModel);
    BuildControls();
    PassHintsToOwner(this);
}

void TfmJournal::BuildControls()
{
    edSerial = new QLineEdit(this);
    edSerial->setObjectName(QStringLiteral("edSerial"));
    edSerial->setClearButtonEnabled(true);
    SetHint(edSerial, QStringLiteral("Только записи устройств, в серийном номере которых есть этот текст"));
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    // The "все" item has no data, so currentData() is invalid and ApplyFilters reads it as no
    // filter.
    cbKind->addItem(QStringLiteral("все"));
    for (TJournalKind kind : AllJournalKinds())
        cbKind->addItem(JournalKindText(kind), int(kind));
    SetHint(cbKind, QStringLiteral("Только записи работ этого вида"));
    cbResult = new QComboBox(this);
    cbResult->setObjectName(QStringLiteral("cbResult"));
    cbResult->addItem(QStringLiteral("все"));
    for (TJournalResult result : AllJournalResults())
        cbResult->addItem(JournalResultText(result), int(result));
    SetHint(cbResult, QStringLiteral("Только записи работ с этим результатом"));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    SetHint(edSearch, QStringLiteral("Только записи, в которых есть этот текст: файл, сообщение, пользователь, "
                                     "порт, дата..."));

    auto *filters = new QGridLayout;
    // The & in each caption marks the Alt key, and setBuddy passes that key on to the field.
    const std::pair<const char *, QWidget *> fields[] = {
        {"&Серийный номер:", edSerial},
        {"&Работа:", cbKind},
        {"Р&езультат:", cbResult},
        {"П&оиск:", edSearch},
    };
    int column = 0;
    for (const auto &[caption, field] : fields) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(field);
        // The field's accessible name is its label without & and colon: "&Серийный номер:" becomes
        // "Серийный номер".
        field->setAccessibleName(label->text().remove(u'&').remove(u':'));
        // Labels and fields alternate: labels in columns 0, 2, 4 and 6, fields in 1, 3, 5 and 7.
        filters->addWidget(label, 0, column++);
        filters->addWidget(field, 0, column++);
    }
    // The serial field's column stretches by 1 and the search field's by 2; the two combo boxes
    // keep their own size.
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(7, 2);

    vtJournal = new QTableView(this);
    vtJournal->setObjectName(QStringLiteral("vtJournal"));
    vtJournal->setAccessibleName(QStringLiteral("Записи журнала работ"));
    SetHint(vtJournal, QStringLiteral("Двойной щелчок или Enter открывает файл записи или её резервную копию"));
    // The view shows the proxy, so the indexes it hands out are proxy indexes, which RecordAt
    // takes.
    vtJournal->setModel(FFilter);
    vtJournal->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtJournal->setSelectionMode(QAbstractItemView::SingleSelection);
    vtJournal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtJournal->setAlternatingRowColors(true);
    vtJournal->setWordWrap(false);
    vtJournal->verticalHeader()->hide();
    vtJournal->verticalHeader()->setDefaultSectionSize(vtJournal->fontMetrics().height() + 8);
    vtJournal->setSortingEnabled(true);
    // Sorting through the view sorts the proxy; the default is the start time, newest first.
    vtJournal->sortByColumn(TJournalModel::ColStarted, Qt::DescendingOrder);
    vtJournal->horizontalHeader()->setStretchLastSection(false);
    vtJournal->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // activated comes from a double click or Enter, as the platform decides.
    connect(vtJournal, &QAbstractItemView::activated, this, &TfmJournal::OpenRecordFile);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnRefresh = NewButton("btnRefresh", QStringLiteral("О&бновить"),
                           QStringLiteral("Прочитать журнал заново"), this);
    btnExport = NewButton("btnExport", QStringLiteral("Экспорт &CSV"),
                          QStringLiteral("Сохранить показанные записи в файл CSV"), this);
    btnClose = NewButton("btnClose", QStringLiteral("&Закрыть"), QStringLiteral("Закрыть журнал работ"), this);
    connect(btnRefresh, &QPushButton::clicked, this, &TfmJournal::Reload);
    connect(btnExport, &QPushButton::clicked, this, &TfmJournal::ExportCsv);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    connect(edSerial, &QLineEdit::textChanged, this, &TfmJournal::ApplyFilters);
    connect(edSearch, &QLineEdit::textChanged, this, &TfmJournal::ApplyFilters);
    // currentIndexChanged carries an int that the argument-less slot ignores.
    connect(cbKind, &QComboBox::currentIndexChanged, this, &TfmJournal::ApplyFilters);
    connect(cbResult, &QComboBox::currentIndexChanged, this, &TfmJournal::ApplyFilters);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblCount, 1);
    bottom->addWidget(btnRefresh);
    bottom->addWidget(btnExport);
    bottom->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(vtJournal, 1);
    layout->addLayout(bottom);
}

void TfmJournal::Reload()
{
    QList<TJournalRecord> records;
    QString error;
    if (!FJournal.Records({}, &records, &error)) {
        // On failure the table is emptied before the message, so no records from an earlier read
        // stay next to the error.
        FModel->SetRecords({});
        ShowCount();
        FPrompt.Show(Prompt::Kind::Error, Title(),
                     QStringLiteral("Не удалось прочитать журнал «%1»: %2")
                         .arg(QDir::toNativeSeparators(FJournal.File()), error));
        return;
    }
    FModel->SetRecords(records);
    ShowCount();
    if (!FColumnsFitted) {
        // Once, to what the first rows show: short columns whole, paths and
        // messages to a width that leaves the rest on screen (their whole
        // text is in the cell's tooltip).  An empty journal fits the
        // headings, and the first records fit again.
        FColumnsFitted = !records.isEmpty();
        vtJournal->resizeColumnsToContents();
        // Example: an average character of 7 pixels gives a cap of 252. A file column 400 wide
        // after fitting is cut to 252; one 120 wide stays as it is.
        const int wide = vtJournal->fontMetrics().averageCharWidth() * 36;
        for (int c : {TJournalModel::ColFile, TJournalModel::ColBackup, TJournalModel::ColMessage})
            vtJournal->setColumnWidth(c, qMin(vtJournal->columnWidth(c), wide));
    }
}

void TfmJournal::ApplyFilters()
{
    // Every filter is set again from its widget on each change, whichever widget fired.
    FFilter->SetSerial(edSerial->text());
    FFilter->SetText(edSearch->text());
    const QVariant kind = cbKind->currentData();
    // Invalid data, from the "все" item, becomes nullopt, meaning no filter on the kind.
    FFilter->SetKind(kind.isValid() ? std::optional<TJournalKind>(TJournalKind(kind.toInt())) : std::nullopt);
    const QVariant result = cbResult->currentData();
    FFilter->SetResult(result.isValid() ? std::optional<TJournalResult>(TJournalResult(result.toInt())) : std::nullopt);
    ShowCount();
}

void TfmJournal::ShowCount()
{
    const int shown = FFilter->rowCount();
    const int all = FModel->rowCount();
    // Example: 120 records of which 15 pass the filters show "Записей: 15 из 120"; with nothing
    // filtered out, "Записей: 120".
    lblCount->setText(shown == all ? QStringLiteral("Записей: %1").arg(all)
                                   : QStringLiteral("Записей: %1 из %2").arg(shown).arg(all));
    // With nothing shown there is nothing to export.
    btnExport->setEnabled(shown > 0);
}

void TfmJournal::ExportCsv()
{
    // "journal.csv" is relative, so the dialog keeps its folder and only fills in the name.
    const QString fileName = FDialogs.SaveCsvName(this, QStringLiteral("journal.csv"));
    if (fileName.isEmpty())
        return;
    // The file is replaced only by a complete export.
    QSaveFile file(fileName);
    // Only the records the filters show now are exported, not the whole journal.
    const QByteArray csv = JournalCsv(FFilter->ShownRecords());
    // A short write counts as a failure. commit puts the file in place only when every step
    // worked; otherwise any earlier file is left untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        FPrompt.Show(Prompt::Kind::Error, Title(),
                     QStringLiteral("Не удалось записать журнал в файл «%1»: %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
}

void TfmJournal::OpenRecordFile(const QModelIndex &index)
{
    // Null for an index that has no record behind it.
    const TJournalRecord *record = FFilter->RecordAt(index);
    if (!record)
        return;
    // The backup column opens the backup; elsewhere the record's file, or
    // its backup when it names no file (a backup on demand).
    const bool backup = index.column() == TJournalModel::ColBackup || record->file.isEmpty();
    const QString path = backup ? record->backup : record->file;
    if (path.isEmpty()) {
        FPrompt.Show(Prompt::Kind::Information, Title(),
                     QStringLiteral("В записи нет ни файла, ни резервной копии."));
        return;
    }
    const QFileInfo info(path);
    // isFile is false both for a missing path and for a folder, and both are reported as deleted
    // or moved.
    if (!info.isFile()) {
        FPrompt.Show(Prompt::Kind::Warning, Title(),
                     QStringLiteral("%1 «%2» больше нет: он удалён или перенесён.")
                         .arg(backup ? QStringLiteral("Файла резервной копии") : QStringLiteral("Файла"),
                              QDir::toNativeSeparators(path)));
        return;
    }
    // The suffix is compared without case, so a ".VR5" file also opens in the program.
    if (info.suffix().compare(QLatin1String("vr5"), Qt::CaseInsensitive) == 0) {
        emit DocumentRequested(info.absoluteFilePath());
        return;
    }
    if (!FOpenFile(info.absoluteFilePath()))
        FPrompt.Show(Prompt::Kind::Warning, Title(),
                     QStringLiteral("Не удалось открыть файл «%1»: в системе нет программы для него.")
                         .arg(QDir::toNativeSeparators(path)));
}

} // namespace vrs
