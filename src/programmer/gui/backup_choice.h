#pragma once

#include "programmer/backup_store.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vrs {

// The choice of one of a device's backups to write back, newest first.
// Damaged images are listed, since they are the device's history too, but
// cannot be chosen.
class TfmBackupChoice : public QDialog {
    Q_OBJECT
public:
    enum Column { colWhen, colFile, colState, colCount };

    TfmBackupChoice(const QString &serial, const QList<TBackupEntry> &backups, QWidget *parent = nullptr);

    // The backup chosen, empty when none is.
    QString ChosenPath() const;
    QStandardItemModel *Model() const { return FModel; }

    QLabel *lblDevice = nullptr;
    QTableView *tvBackups = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void Refresh();

    QList<TBackupEntry> FBackups;
    QStandardItemModel *FModel = nullptr;
};

} // namespace vrs
