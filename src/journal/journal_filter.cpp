/*
 * Narrows and sorts the rows of a TJournalModel for a view. Each setter stores one criterion,
 * trimming text, and calls invalidateRowsFilter so that filterAcceptsRow runs again over every
 * source row; a row must pass every set criterion, and an empty or absent one lets every row
 * through. RecordAt and ShownRecords go from proxy rows through mapToSource to the source model's
 * records, so they follow the current sort and filter.
 */
#include "journal/journal_filter.h"

#include "journal/journal_model.h"

namespace vrs {

TJournalFilterModel::TJournalFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Sorting reads SortRole, where the model gives start and end times as UTC ISO text, so that
    // text order is time order and not the shown dd.MM.yyyy order.
    setSortRole(TJournalModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(true);
}

void TJournalFilterModel::SetSerial(const QString &serial)
{
    FSerial = serial.trimmed();
    invalidateRowsFilter();
}

void TJournalFilterModel::SetKind(std::optional<TJournalKind> kind)
{
    FKind = kind;
    invalidateRowsFilter();
}

void TJournalFilterModel::SetResult(std::optional<TJournalResult> result)
{
    FResult = result;
    invalidateRowsFilter();
}

void TJournalFilterModel::SetText(const QString &text)
{
    FText = text.trimmed();
    invalidateRowsFilter();
}

const TJournalRecord *TJournalFilterModel::RecordAt(const QModelIndex &index) const
{
    // A source of another type gives null, and so does an invalid proxy index, because it maps to
    // an invalid source index.
    const auto *journal = qobject_cast<const TJournalModel *>(sourceModel());
    const QModelIndex source = mapToSource(index);
    if (!journal || !source.isValid())
        return nullptr;
    return &journal->Record(source.row());
}

QList<TJournalRecord> TJournalFilterModel::ShownRecords() const
{
    QList<TJournalRecord> records;
    for (int row = 0; row < rowCount(); ++row)
        if (const TJournalRecord *record = RecordAt(index(row, 0)))
            records << *record;
    return records;
}

bool TJournalFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const auto *journal = qobject_cast<const TJournalModel *>(sourceModel());
    if (!journal || sourceParent.isValid())
        return true;
    const TJournalRecord &r = journal->Record(sourceRow);
    if (!FSerial.isEmpty() && !r.serial.contains(FSerial, Qt::CaseInsensitive))
        return false;
    if (FKind && r.kind != *FKind)
        return false;
    if (FResult && r.result != *FResult)
        return false;
    // The hash is matched here because no column shows it; it appears only in the file column's
    // tooltip.
    if (FText.isEmpty() || r.fileSha256.contains(FText, Qt::CaseInsensitive))
        return true;
    // What the engineer reads in the row, so that "успешно" or a date as
    // shown finds it.
    for (int column = 0; column < journal->columnCount(); ++column)
        if (journal->index(sourceRow, column).data().toString().contains(FText, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace vrs
