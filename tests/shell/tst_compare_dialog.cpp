// The compare dialog on its own: both values of every setting, the
// differing rows marked, and "Записать".
#include "config/json.h"
#include "shell/compare_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace vrs;

// Builds TfmCompare straight from two parsed roots, the device's first and the document's second,
// with no main window around it.
class TstCompareDialog : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void onlyDifferencesHidesEqualRows();
    void writeAndClose();
};

// Each row as "mark|path|device|document".
void TstCompareDialog::rows_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("summary");

    // Every leaf setting gets a row by its dotted path, equal ones too, and only the differing one
    // carries the ≠ mark.
    QTest::addRow("one value differs")
        << QByteArray(R"({"whmeter":{"en":true,"id":7}})") << QByteArray(R"({"whmeter":{"en":true,"id":9}})")
        << QStringList{"|whmeter.en|true|true", "≠|whmeter.id|7|9"} << "Различающихся значений: 1";
    // String values keep their JSON quotes in the cells, and with no difference the summary
    // becomes a sentence instead of a count.
    QTest::addRow("equal") << QByteArray(R"({"whmeter":{"name":"Щит"}})")
                           << QByteArray(R"({"whmeter":{"name":"Щит"}})")
                           << QStringList{R"(|whmeter.name|"Щит"|"Щит")"}
                           << "Настройки в устройстве совпадают с документом.";
    // A member the device lacks shows as "(нет)" and counts as a difference.
    QTest::addRow("device without the member") << QByteArray("{}") << QByteArray(R"({"whmeter":{"id":1}})")
                                               << QStringList{"≠|whmeter.id|(нет)|1"} << "Различающихся значений: 1";
}

void TstCompareDialog::rows()
{
    QFETCH(QByteArray, device);
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);
    QFETCH(QString, summary);
    TfmCompare dialog(*Parse(device), *Parse(document));
    QStringList got;
    const QStandardItemModel *model = dialog.Model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < TfmCompare::colCount; ++col)
            cells << model->item(row, col)->text();
        got << cells.join('|');
        // A marked row stands out in every cell, not only by its sign.
        const bool differs = !cells.first().isEmpty();
        for (int col = 0; col < TfmCompare::colCount; ++col)
            QCOMPARE(model->item(row, col)->font().bold(), differs);
    }
    QCOMPARE(got, expected);
    QCOMPARE(dialog.lblSummary->text(), summary);
    // The table must carry an accessible name for screen readers.
    QVERIFY(!dialog.tvDiff->accessibleName().isEmpty());
}

void TstCompareDialog::onlyDifferencesHidesEqualRows()
{
    // Of a, b and c only b differs, 2 against 5.
    TfmCompare dialog(*Parse(R"({"w":{"a":1,"b":2,"c":3}})"), *Parse(R"({"w":{"a":1,"b":5,"c":3}})"));
    dialog.show();
    QVERIFY(!dialog.chkOnlyDifferences->isChecked());
    QTest::mouseClick(dialog.chkOnlyDifferences, Qt::LeftButton);
    QList<bool> hidden;
    for (int row = 0; row < 3; ++row)
        hidden << dialog.tvDiff->isRowHidden(row);
    // Rows 0 and 2 are equal and hidden, row 1 stays shown: {true, false, true}.
    QCOMPARE(hidden, QList<bool>({true, false, true}));
    QTest::mouseClick(dialog.chkOnlyDifferences, Qt::LeftButton);
    // A second click shows the equal rows again.
    QVERIFY(!dialog.tvDiff->isRowHidden(0));
}

void TstCompareDialog::writeAndClose()
{
    {
        TfmCompare dialog(*Parse(R"({"w":{"a":1}})"), *Parse(R"({"w":{"a":2}})"));
        dialog.show();
        QTest::mouseClick(dialog.btnWrite, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Accepting through btnWrite sets WriteRequested; closing with btnClose rejects and leaves
        // it unset.
        QVERIFY(dialog.WriteRequested());
    }
    TfmCompare dialog(*Parse(R"({"w":{"a":1}})"), *Parse(R"({"w":{"a":2}})"));
    dialog.show();
    QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.WriteRequested());
}

QTEST_MAIN(TstCompareDialog)
#include "tst_compare_dialog.moc"
