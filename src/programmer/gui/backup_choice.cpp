/*
 * Shows a device's backups in a read-only table and lets the user pick one to restore. The
 * constructor adds one model row per entry, in the order given, so a selected row number indexes
 * FBackups directly. ChosenPath turns the selection into a path, and Refresh enables the Restore
 * button from it. Damaged entries are listed but cannot be selected, and ChosenPath also returns
 * empty for them.
 */
#include "programmer/gui/backup_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vrs {

TfmBackupChoice::TfmBackupChoice(const QString &serial, const QList<TBackupEntry> &backups, QWidget *parent)
    : QDialog(parent), FBackups(backups)
{
    setObjectName(QStringLiteral("fmBackupChoice"));
    setWindowTitle(QStringLiteral("Восстановление конфигурации"));

    // The columns follow the Column enum: colWhen, colFile, colState.
    FModel = new QStandardItemModel(0, colCount, this);
    FModel->setHorizontalHeaderLabels(
        {QStringLiteral("Дата и время"), QStringLiteral("Файл"), QStringLiteral("Состояние")});
    for (const TBackupEntry &backup : backups) {
        QList<QStandardItem *> row{
            new QStandardItem(backup.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
            new QStandardItem(QFileInfo(backup.path).fileName()),
            new QStandardItem(backup.damaged ? QStringLiteral("повреждённый образ, не восстанавливается")
                                             : QStringLiteral("набор настроек"))};
        for (QStandardItem *item : row) {
            item->setEditable(false);
            item->setToolTip(QDir::toNativeSeparators(backup.path));
            // NoItemFlags also removes selectability, so a damaged row can be neither selected by
            // a click nor double-clicked to accept.
            if (backup.damaged)
                item->setFlags(Qt::NoItemFlags);
        }
        FModel->appendRow(row);
    }

    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    lblDevice->setWordWrap(true);
    // An empty list still opens the dialog, with a message that there are no backups, and Restore
    // then stays disabled.
    lblDevice->setText(backups.isEmpty()
                           ? QStringLiteral("Для устройства S/N %1 резервных копий нет.").arg(serial)
                           : QStringLiteral("Резервные копии устройства S/N %1. Выбранная копия заменит всю "
                                            "конфигурацию устройства.")
                                 .arg(serial));
    tvBackups = new QTableView(this);
    tvBackups->setObjectName(QStringLiteral("tvBackups"));
    tvBackups->setAccessibleName(QStringLiteral("Резервные копии устройства"));
    tvBackups->setModel(FModel);
    tvBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    tvBackups->verticalHeader()->hide();
    tvBackups->horizontalHeader()->setStretchLastSection(true);
    tvBackups->resizeColumnsToContents();
    lblDevice->setBuddy(tvBackups);

    btnRestore = new QPushButton(QStringLiteral("&Восстановить"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDevice);
    layout->addWidget(tvBackups, 1);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(btnRestore, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts only when the selection gives a restorable path.
    connect(tvBackups, &QAbstractItemView::doubleClicked, this, [this] {
        if (!ChosenPath().isEmpty())
            accept();
    });
    // Connected before the first row is selected below, so that selection already updates the
    // button.
    connect(tvBackups->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfmBackupChoice::Refresh);

    // The newest backup that can be written back.
    for (int row = 0; row < backups.size(); ++row) {
        if (!backups[row].damaged) {
            tvBackups->selectRow(row);
            break;
        }
    }
    // Still needed when no row was selected, as with an empty list or only damaged entries, so
    // that Restore starts disabled.
    Refresh();
}

QString TfmBackupChoice::ChosenPath() const
{
    const QModelIndexList rows = tvBackups->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    // The model was filled in FBackups' order, so the row number is the list index.
    const TBackupEntry &backup = FBackups.at(rows.first().row());
    return backup.damaged ? QString() : backup.path;
}

void TfmBackupChoice::Refresh()
{
    btnRestore->setEnabled(!ChosenPath().isEmpty());
}

} // namespace vrs
