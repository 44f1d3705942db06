#pragma once

#include "config/json_value.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vrs {

// "Сравнение с устройством": every value of the device's settings beside
// the document's, the differing rows marked, with "Записать" to write the
// document from here.
class TfmCompare : public QDialog {
    Q_OBJECT
public:
    // Columns of the table.
    enum Column { colMark, colPath, colDevice, colDocument, colCount };

    // device and document: root objects holding the member of one type
    // (the device's may lack it).
    TfmCompare(const TJsonValue &device, const TJsonValue &document, QWidget *parent = nullptr);

    int DifferenceCount() const { return FDifferences; }
    // "Записать" closed the dialog.
    bool WriteRequested() const { return FWriteRequested; }
    QStandardItemModel *Model() const { return FModel; }

    QTableView *tvDiff = nullptr;
    QLabel *lblSummary = nullptr;
    QCheckBox *chkOnlyDifferences = nullptr;
    QPushButton *btnWrite = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void ShowOnlyDifferences(bool only);

    QStandardItemModel *FModel = nullptr;
    int FDifferences = 0;
    bool FWriteRequested = false;
};

} // namespace vrs
