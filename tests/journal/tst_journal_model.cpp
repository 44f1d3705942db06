// Journal records as a table for a window: what each column shows,
// sorting by time as time, not as the text shown, and the filters.
#include "journal/journal_filter.h"
#include "journal/journal_model.h"

#include <QSortFilterProxyModel>
#include <QtTest>

using namespace vrs;

namespace {

// Builds a finished, cancelled flash job that starts at the given time and ends 75 seconds later.
// The device type is left empty, so a test that checks that column sets its own.
TJournalRecord At(const QString &id, const QDateTime &started)
{
    TJournalRecord r;
    r.id = id;
    r.started = started;
    r.ended = started.addSecs(75);
    r.kind = TJournalKind::Flash;
    r.result = TJournalResult::Cancelled;
    r.serial = QStringLiteral("1042");
    r.deviceType = QString();
    r.file = QStringLiteral("/fw/plm.vff");
    r.fileSha256 = QStringLiteral("ab12");
    r.user = QStringLiteral("ivanov");
    r.host = QStringLiteral("laptop-3");
    r.program = QStringLiteral("vrs5ctl");
    r.version = QStringLiteral("1.0.0.0");
    return r;
}

} // namespace

class TstJournalModel : public QObject {
    Q_OBJECT
private slots:
    // Every expected local time below depends on this zone: 11:03:05 UTC is shown as 14:03:05.
    void initTestCase() { qputenv("TZ", "MSK-3"); }
    void columns();
    void sortsTimesAsTimes();
    void filters_data();
    void filters();
};

void TstJournalModel::columns()
{
    TJournalModel model;
    // With the zone set at startup this start shows as 14:03:05, and At's 75 seconds make the end
    // 11:04:20 UTC, shown as 14:04:20.
    TJournalRecord r = At(QStringLiteral("a"), QDateTime(QDate(2026, 12, 12), QTime(11, 3, 5), Qt::UTC));
    r.deviceType = QStringLiteral("zmt");
    model.SetRecords({r});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), int(TJournalModel::ColumnCount));
    QCOMPARE(model.headerData(TJournalModel::ColSerial, Qt::Horizontal).toString(), QStringLiteral("Серийный номер"));
    // Reads the display text of the single row's cell, since data() without a role asks for the
    // display role.
    const auto shown = [&](int column) { return model.index(0, column).data().toString(); };
    QCOMPARE(shown(TJournalModel::ColStarted), QStringLiteral("12.12.2026 14:03:05"));
    QCOMPARE(shown(TJournalModel::ColEnded), QStringLiteral("12.12.2026 14:04:20"));
    QCOMPARE(shown(TJournalModel::ColKind), QStringLiteral("обновление прошивки"));
    QCOMPARE(shown(TJournalModel::ColResult), QStringLiteral("отменено"));
    QCOMPARE(shown(TJournalModel::ColDeviceType), QStringLiteral("ЗМТ"));
    QCOMPARE(shown(TJournalModel::ColUser), QStringLiteral("ivanov@laptop-3"));
    QCOMPARE(shown(TJournalModel::ColProgram), QStringLiteral("vrs5ctl 1.0.0.0"));
    // The file column's tooltip puts the path and the labelled hash on two lines.
    QCOMPARE(model.index(0, TJournalModel::ColFile).data(Qt::ToolTipRole).toString(),
             QStringLiteral("/fw/plm.vff\nSHA-256: ab12"));
    // IdRole gives the record's id on any column, here the port column.
    QCOMPARE(model.index(0, TJournalModel::ColPort).data(TJournalModel::IdRole).toString(), QStringLiteral("a"));
    // A job without an end shows none.
    r.ended = QDateTime();
    // SetRecords replaces the rows, so the same record is shown again with only its end cleared.
    model.SetRecords({r});
    QCOMPARE(shown(TJournalModel::ColEnded), QString());
}

// "02.01.2027" comes before "31.12.2026" as text; as a time it comes after.
void TstJournalModel::sortsTimesAsTimes()
{
    TJournalModel model;
    model.SetRecords({At(QStringLiteral("new"), QDateTime(QDate(2027, 1, 2), QTime(9, 0), Qt::UTC)),
                      At(QStringLiteral("old"), QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC))});
    // The proxy sorts by SortRole. Sorting the display text would put "02.01.2027" first in
    // ascending order.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(TJournalModel::SortRole);
    proxy.sort(TJournalModel::ColStarted, Qt::AscendingOrder);
    // Row 0 after the ascending sort must be the December 2026 job.
    QCOMPARE(proxy.index(0, 0).data(TJournalModel::IdRole).toString(), QStringLiteral("old"));
    proxy.sort(TJournalModel::ColStarted, Qt::DescendingOrder);
    QCOMPARE(proxy.index(0, 0).data(TJournalModel::IdRole).toString(), QStringLiteral("new"));
}

void TstJournalModel::filters_data()
{
    QTest::addColumn<QString>("serial");
    // A negative value means no kind filter: filters() turns it into std::nullopt.
    QTest::addColumn<int>("kind");     // -1: any
    QTest::addColumn<int>("result");   // -1: any
    QTest::addColumn<QString>("text");
    // The ids come out newest first because filters() sorts the proxy by start time, descending.
    QTest::addColumn<QStringList>("shown");   // ids, newest first

    QTest::addRow("none") << "" << -1 << -1 << "" << QStringList{"c", "b", "a"};
    // "sn-1" matches SN-1042 and SN-1043 but not SN-2001, so the serial filter is a substring
    // match that ignores case.
    QTest::addRow("part of a serial, any case") << "sn-1" << -1 << -1 << "" << QStringList{"b", "a"};
    // Only b is a write. a was changed to a read, and c keeps At's flash.
    QTest::addRow("kind") << "" << int(TJournalKind::Write) << -1 << "" << QStringList{"b"};
    QTest::addRow("result") << "" << -1 << int(TJournalResult::Failed) << "" << QStringList{"c"};
    // Only c's serial contains "SN-2", and c is a flash, so both filters together leave nothing.
    QTest::addRow("serial and kind") << "SN-2" << int(TJournalKind::Write) << -1 << "" << QStringList{};
    // Matches b's file "/sites/Crossing 7.vr5" although the case differs.
    QTest::addRow("text in a file name") << "" << -1 << -1 << "crossing" << QStringList{"b"};
    // a and b are Ok, and their result as shown in words matches in any case. c failed, so it does
    // not match.
    QTest::addRow("text as shown: the result in words") << "" << -1 << -1 << "УСПЕШНО" << QStringList{"b", "a"};
    // c starts at 09:00 UTC on 2 January 2027, which is 12:00 the same day in local time. So the
    // text search looks at the shown date, not the stored one.
    QTest::addRow("text as shown: the local date") << "" << -1 << -1 << "02.01.2027" << QStringList{"c"};
    // Only a's hash "00beef" contains it. b and c keep At's "ab12".
    QTest::addRow("text in the hash") << "" << -1 << -1 << "beef" << QStringList{"a"};
    QTest::addRow("text nowhere") << "" << -1 << -1 << "petrov" << QStringList{};
}

void TstJournalModel::filters()
{
    QFETCH(QString, serial);
    QFETCH(int, kind);
    QFETCH(int, result);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    TJournalRecord a = At(QStringLiteral("a"), QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    a.serial = QStringLiteral("SN-1042");
    a.kind = TJournalKind::Read;
    a.result = TJournalResult::Ok;
    a.fileSha256 = QStringLiteral("00beef");
    TJournalRecord b = At(QStringLiteral("b"), QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC));
    b.serial = QStringLiteral("SN-1043");
    b.kind = TJournalKind::Write;
    b.result = TJournalResult::Ok;
    b.file = QStringLiteral("/sites/Crossing 7.vr5");
    TJournalRecord c = At(QStringLiteral("c"), QDateTime(QDate(2027, 1, 2), QTime(9, 0), Qt::UTC));
    c.serial = QStringLiteral("SN-2001");
    c.result = TJournalResult::Failed;
    TJournalModel model;
    // The records are given out of order (a, c, b), so the order checked later comes from the sort
    // and not from insertion.
    model.SetRecords({a, c, b});
    TJournalFilterModel filter;
    filter.setSourceModel(&model);
    filter.sort(TJournalModel::ColStarted, Qt::DescendingOrder);
    filter.SetSerial(serial);
    // A kind of -1 becomes std::nullopt, which clears the kind filter. Any other value is cast to
    // the enum.
    filter.SetKind(kind < 0 ? std::nullopt : std::optional<TJournalKind>(TJournalKind(kind)));
    filter.SetResult(result < 0 ? std::nullopt : std::optional<TJournalResult>(TJournalResult(result)));
    filter.SetText(text);

    QStringList ids;
    // ShownRecords lists the records that pass the filters, in the proxy's sorted order.
    for (const TJournalRecord &r : filter.ShownRecords())
        ids << r.id;
    QCOMPARE(ids, shown);
    // RecordAt maps a proxy index on any column, here the file column, back to the record in that
    // row.
    for (int row = 0; row < filter.rowCount(); ++row)
        QCOMPARE(filter.RecordAt(filter.index(row, TJournalModel::ColFile))->id, shown.at(row));
    // An invalid index yields no record.
    QVERIFY(!filter.RecordAt(QModelIndex()));
}

QTEST_GUILESS_MAIN(TstJournalModel)
#include "tst_journal_model.moc"
