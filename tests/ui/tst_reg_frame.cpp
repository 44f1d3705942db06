/*
 * Qt Test suite for the TfrmReg registration-server frame. Each test gets a fresh 500×200 frame
 * from init, shown and exposed, and cleanup destroys it, so tests share no state. The tests drive
 * the frame through its public calls, its list model and its tree view, using simulated clicks and
 * keystrokes. They then check cell texts, the server list against BuiltInRegServers(), how often
 * Changed is emitted, and which row is selected.
 */
#include "ui/reg_frame.h"
#include "ui/reg_list_model.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vrs;

class TestRegFrame : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFrameHoldsTheDefaults();
    void defaultRestoresAfterChanges();
    void siteDefaultsAndOwnSource();
    void cellTexts_data();
    void cellTexts();
    void editing_data();
    void editing();
    void rightButtonSelectsTheWholeRow();
    void columns();
    void removingMovesTheSelection();

private:
    // Reads the model's display text for the cell, so checks see what the view shows rather than
    // the stored server fields.
    QString Text(int row, int column) const { return frame->Model()->index(row, column).data().toString(); }
    QPoint CellCentre(int row, int column) const
    {
        // Gives the cell's centre in viewport coordinates, which the QTest mouse calls on
        // viewport() expect.
        return frame->List()->visualRect(frame->Model()->index(row, column)).center();
    }

    std::unique_ptr<TfrmReg> frame;
};

void TestRegFrame::init()
{
    frame = std::make_unique<TfrmReg>();
    frame->resize(500, 200);
    frame->show();
    // Mouse and key events in editing and rightButtonSelectsTheWholeRow reach the view only once
    // the window is mapped; if it never is, the test fails here.
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
}

void TestRegFrame::cleanup()
{
    frame.reset();
}

void TestRegFrame::newFrameHoldsTheDefaults()
{
    QCOMPARE(frame->Count(), 2);
    // Both built-in servers use port 80 and a URL ending in the same CGI path.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(frame->Server(row).Port, quint16(80));
        QVERIFY(frame->Server(row).Url.endsWith(QStringLiteral("/cgi-bin/svc.cgi")));
    }
    QCOMPARE(frame->Servers(), BuiltInRegServers());
}

void TestRegFrame::defaultRestoresAfterChanges()
{
    frame->AddServer(0x01020304, 1, QStringLiteral("x"));
    frame->Model()->setData(frame->Model()->index(0, TRegServerListModel::colPort), 9);
    frame->RemoveServer(1);
    // The button is found by its object name; one click undoes the add, the port edit and the
    // removal together.
    frame->findChild<QPushButton *>(QStringLiteral("btnRegDef"))->click();
    QCOMPARE(frame->Servers(), BuiltInRegServers());
    frame->Clear();
    QCOMPARE(frame->Count(), 0);
}

// "Default" takes the list its owner gives (a PLM document, its site's);
// its owner hears of the user's changes, not of lists it hands in itself.
void TestRegFrame::siteDefaultsAndOwnSource()
{
    const TRegServerList site{TRegServer(0x0A000001, 8080, QStringLiteral("site/reg"))};
    QSignalSpy changed(frame.get(), &TfrmReg::Changed);
    frame->SetDefaultsSource([site] { return site; });
    frame->SetServers(BuiltInRegServers());
    // A list the owner hands in through SetServers emits no Changed.
    QVERIFY(changed.isEmpty());
    // Calling the click handler directly counts as a user action, so exactly one Changed follows.
    frame->btnRegDefClick();
    QCOMPARE(frame->Servers(), site);
    QCOMPARE(changed.size(), 1);
    frame->AddServer(0, 80, QString());
    frame->Model()->setData(frame->Model()->index(0, TRegServerListModel::colPort), 9);
    frame->RemoveServer(0);
    // The add, the port edit and the removal each emit once, so the count goes from 1 to 4.
    QCOMPARE(changed.size(), 4);
}

void TestRegFrame::cellTexts_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("shownUrl");
    QTest::addRow("10.0.0.1") << 0x0A000001u << 80 << "u" << "10.0.0.1" << "u";
    QTest::addRow("all ones") << 0xFFFFFFFFu << 65535 << "" << "255.255.255.255" << "";
    // A 300-character URL is stored and shown cut to its first 255 characters.
    QTest::addRow("URL of 300 characters") << 0u << 1 << QString(300, QLatin1Char('a')) << "0.0.0.0"
                                           << QString(255, QLatin1Char('a'));
}

void TestRegFrame::cellTexts()
{
    QFETCH(quint32, address);
    QFETCH(int, port);
    QFETCH(QString, url);
    QFETCH(QString, ip);
    QFETCH(QString, shownUrl);
    // Clearing first makes the added server row 0 whatever the defaults were.
    frame->Clear();
    frame->AddServer(address, quint16(port), url);
    QCOMPARE(Text(0, TRegServerListModel::colIP), ip);
    QCOMPARE(Text(0, TRegServerListModel::colPort), QString::number(port));
    QCOMPARE(Text(0, TRegServerListModel::colUrl), shownUrl);
}

void TestRegFrame::editing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("shown");
    QTest::addRow("port 65535") << int(TRegServerListModel::colPort) << "65535" << true << "65535";
    QTest::addRow("port, cancel") << int(TRegServerListModel::colPort) << "65535" << false << "80";
    // A typed request URL is kept, not dropped.
    QTest::addRow("URL") << int(TRegServerListModel::colUrl) << "new.example/reg" << true << "new.example/reg";
    QTest::addRow("URL, cancel") << int(TRegServerListModel::colUrl) << "new.example/reg" << false
                                 << "reg1.example.com/cgi-bin/svc.cgi";
    QTest::addRow("URL longer than 255") << int(TRegServerListModel::colUrl) << QString(300, QLatin1Char('b'))
                                         << true << QString(255, QLatin1Char('b'));
    QTest::addRow("IP, last octet") << int(TRegServerListModel::colIP) << "77" << true << "192.0.2.77";
    QTest::addRow("IP, cancel") << int(TRegServerListModel::colIP) << "77" << false << "192.0.2.1";
}

void TestRegFrame::editing()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, shown);
    QTreeView *list = frame->List();
    // A double click opens the editor on the clicked cell at once.
    // What a real double click sends: a click, then the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(0, column));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(0, column));
    QWidget *editor = list->indexWidget(frame->Model()->index(0, column));
    QVERIFY(editor);
    QLineEdit *field = qobject_cast<QLineEdit *>(editor);
    if (!field)
        field = editor->findChildren<QLineEdit *>().last();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, accept ? Qt::Key_Return : Qt::Key_Escape);
    // Polled, because the editor may close only after the event loop runs.
    QTRY_VERIFY(!list->indexWidget(frame->Model()->index(0, column)));
    QCOMPARE(Text(0, column), shown);
    // An edit of row 0, accepted or cancelled, must leave row 1 as built in.
    QCOMPARE(frame->Server(1), BuiltInRegServers()[1]);
}

void TestRegFrame::rightButtonSelectsTheWholeRow()
{
    QTest::mouseClick(frame->List()->viewport(), Qt::RightButton, {}, CellCentre(1, 2));
    QCOMPARE(frame->SelectedRow(), 1);
    const QModelIndexList selected = frame->List()->selectionModel()->selectedIndexes();
    // Three indexes means all three columns of row 1, not only the clicked cell.
    QCOMPARE(selected.size(), 3);
}

void TestRegFrame::columns()
{
    QHeaderView *head = frame->List()->header();
    QCOMPARE(frame->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("IP"));
    QCOMPARE(frame->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Порт"));
    QCOMPARE(frame->Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("URL запроса"));
    QCOMPARE(head->sectionSize(0), 128);
    QVERIFY(head->stretchLastSection());
    // The last column stretches to fill the rest of the 500-pixel-wide frame, giving it at least
    // 200 pixels.
    QVERIFY(head->sectionSize(2) >= 200);
}

void TestRegFrame::removingMovesTheSelection()
{
    // Adds a third row, at index 2, so that the selected row is the last one.
    frame->AddServer(3, 3, QStringLiteral("c"));
    frame->List()->setCurrentIndex(frame->Model()->index(2, 0));
    frame->RemoveServer(2);
    QCOMPARE(frame->Count(), 2);
    // Removing the selected last row moves the selection to the new last row, index 1.
    QCOMPARE(frame->SelectedRow(), 1);
    // An out-of-range row removes nothing and leaves the count at 2.
    frame->RemoveServer(-1);
    QCOMPARE(frame->Count(), 2);
}

QTEST_MAIN(TestRegFrame)
#include "tst_reg_frame.moc"
