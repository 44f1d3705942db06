/*
 * Shows a device's configuration beside a document's as a read-only table of paths and both
 * values, built once from DiffJson in the constructor. Differing rows are bold on a pink
 * background and marked in the first column. That mark is also what the "only differences" filter
 * tests to hide equal rows. The write button accepts the dialog and sets FWriteRequested, while
 * the close button rejects it, so an accepted result comes only from the write button.
 */
#include "shell/compare_dialog.h"

#include "config/json_diff.h"
#include "ui/hint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vrs {

namespace {

// The mark in a row's first cell is the only per-row record of a difference that
// ShowOnlyDifferences reads.
const QString kMark = QStringLiteral("≠");

QStandardItem *Cell(const QString &text, bool differs)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    if (differs) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        item->setBackground(QColor(255, 228, 225));
        item->setToolTip(QStringLiteral("Значения различаются"));
    }
    return item;
}

} // namespace

TfmCompare::TfmCompare(const TJsonValue &device, const TJsonValue &document, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmCompare"));
    setWindowTitle(QStringLiteral("Сравнение с устройством"));

    FModel = new QStandardItemModel(0, colCount, this);
    FModel->setHorizontalHeaderLabels(
        {kMark, QStringLiteral("Параметр"), QStringLiteral("В устройстве"), QStringLiteral("В документе")});
    // The device is passed as the left side and the document as the right, matching the column
    // order. The third argument is passed as true.
    for (const TJsonDifference &row : DiffJson(device, document, true)) {
        const bool differs = !row.same;
        // FDifferences counts the rows that differ, for the summary label.
        FDifferences += differs ? 1 : 0;
        FModel->appendRow({Cell(differs ? kMark : QString(), differs), Cell(row.path, differs),
                           Cell(DiffValueText(row.left), differs), Cell(DiffValueText(row.right), differs)});
    }

    tvDiff = new QTableView(this);
    tvDiff->setObjectName(QStringLiteral("tvDiff"));
    tvDiff->setAccessibleName(QStringLiteral("Значения в устройстве и в документе"));
    tvDiff->setModel(FModel);
    tvDiff->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvDiff->verticalHeader()->hide();
    // The mark and path columns fit their contents and the document column takes the remaining
    // width. The device column starts at 220 pixels.
    tvDiff->horizontalHeader()->setSectionResizeMode(colMark, QHeaderView::ResizeToContents);
    tvDiff->horizontalHeader()->setSectionResizeMode(colPath, QHeaderView::ResizeToContents);
    tvDiff->horizontalHeader()->setStretchLastSection(true);
    tvDiff->setColumnWidth(colDevice, 220);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setText(FDifferences == 0 ? QStringLiteral("Настройки в устройстве совпадают с документом.")
                                          : QStringLiteral("Различающихся значений: %1").arg(FDifferences));
    chkOnlyDifferences = new QCheckBox(QStringLiteral("&Только различия"), this);
    chkOnlyDifferences->setObjectName(QStringLiteral("chkOnlyDifferences"));
    btnWrite = new QPushButton(QStringLiteral("За&писать"), this);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    SetHint(btnWrite, QStringLiteral("Записать документ в устройство"));
    btnClose = new QPushButton(QStringLiteral("&Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Close is the default button, so Enter dismisses the dialog without writing.
    btnClose->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblSummary, 1);
    buttons->addWidget(chkOnlyDifferences);
    buttons->addWidget(btnWrite);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvDiff, 1);
    layout->addLayout(buttons);
    resize(760, 420);
    PassHintsToOwner(this);

    connect(chkOnlyDifferences, &QCheckBox::toggled, this, &TfmCompare::ShowOnlyDifferences);
    connect(btnWrite, &QPushButton::clicked, this, [this] {
        FWriteRequested = true;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCompare::ShowOnlyDifferences(bool only)
{
    // An empty mark cell means equal values. With the box cleared, every row is shown again.
    for (int row = 0; row < FModel->rowCount(); ++row)
        tvDiff->setRowHidden(row, only && FModel->item(row, colMark)->text().isEmpty());
}

} // namespace vrs
