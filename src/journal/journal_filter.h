#pragma once

#include "journal/journal_record.h"

#include <QList>
#include <QSortFilterProxyModel>

#include <optional>

namespace vrs {

// The rows of a TJournalModel an engineer asks to see: a part of the serial
// number, one kind of job, one result, and a text found in any column as it
// is shown (or in the file's hash).  Sorts by the model's SortRole, so times
// sort as times.
class TJournalFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TJournalFilterModel(QObject *parent = nullptr);

    void SetSerial(const QString &serial);
    void SetKind(std::optional<TJournalKind> kind);
    void SetResult(std::optional<TJournalResult> result);
    void SetText(const QString &text);

    // The records shown, in the order shown.
    QList<TJournalRecord> ShownRecords() const;
    // The record of a row as shown; null for an index of no row.
    const TJournalRecord *RecordAt(const QModelIndex &index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString FSerial;
    std::optional<TJournalKind> FKind;
    std::optional<TJournalResult> FResult;
    QString FText;
};

} // namespace vrs
