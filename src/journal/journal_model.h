#pragma once

#include "journal/journal_record.h"

#include <QAbstractTableModel>
#include <QList>

namespace vrs {

// Journal records as a table, newest first as given, for a view under a
// QSortFilterProxyModel: the columns worth reading, times in local time,
// kinds and results in words.  SortRole gives each cell a value that sorts
// as the column means (times as UTC text, not as shown).
class TJournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColStarted,
        ColEnded,
        ColKind,
        ColResult,
        ColSerial,
        ColPort,
        ColDeviceType,
        ColFile,
        ColBackup,
        ColMessage,
        ColUser,
        ColProgram,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;
    // The record's id, for any column.
    static constexpr int IdRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void SetRecords(const QList<TJournalRecord> &records);
    const TJournalRecord &Record(int row) const { return FRecords.at(row); }
    const QList<TJournalRecord> &Records() const { return FRecords; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TJournalRecord> FRecords;
};

} // namespace vrs
