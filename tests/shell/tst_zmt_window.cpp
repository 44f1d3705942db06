/*
 * Drives a shown TfmConfZMT window through its widgets and checks the model, the cells of its
 * identifier tree and the JSON it builds. The tree has two groups, each holding one identifier row
 * with a decimal and a hexadecimal column. Clicking a value cell opens a QSpinBox editor whose
 * typing is stored at once. init creates and shows a new window before each test and cleanup
 * deletes it, so every test starts from the defaults. The last test passes each change from a
 * table to CheckUndoRoundTrip.
 */
#include "devices/zmt/gui/zmt_window.h"
#include "support/undo_round_trip.h"
#include "ui/identifier_tree.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>

using namespace vrs;

class TestZmtWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newWindowShowsDefaults();
    void typingInEditorStoresAtOnce_data();
    void typingInEditorStoresAtOnce();
    void editorCloses_data();
    void editorCloses();
    void cellsWithoutEditor_data();
    void cellsWithoutEditor();
    void clearingGroupCheckDisablesAndBuildsDisabled();
    void controlsReachTheDocument();
    void loadShowsValuesAndKeepsRoot();
    void rejectedLoadKeepsContent();
    void groupsCannotCollapse();
    void loadWhileEditingTakesLoadedValue();
    void deletingWindowWithEditorOpen_data();
    void deletingWindowWithEditorOpen();
    void everyChangeMarksAndIsUndone_data();
    void everyChangeMarksAndIsUndone();

private:
    // The identifier tree is looked up by its object name on each call.
    TIdentifierTree *Tree() const { return win->findChild<TIdentifierTree *>(QStringLiteral("vtIDs")); }
    // Text of a cell of identifier row id, where the tests use 0 for the own ID and 1 for the
    // application ID.
    QString CellText(int id, int column) const { return Tree()->IdentifierIndex(id, column).data().toString(); }
    QRect CellRect(int id, int column) const;
    QSpinBox *ClickCell(int id, int column);
    // Looks key up inside the whmeter object of a built or loaded root.
    const TJsonValue &Member(const TJsonValue &root, const char *key) const
    {
        return *root.find(QStringLiteral("whmeter"))->find(QLatin1String(key));
    }

    // Set by init and deleted by cleanup, or by a test that deletes it itself and then nulls it.
    TfmConfZMT *win = nullptr;
};

void TestZmtWindow::init()
{
    win = new TfmConfZMT;
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
}

void TestZmtWindow::cleanup()
{
    delete win;
    win = nullptr;
}

QRect TestZmtWindow::CellRect(int id, int column) const
{
    return Tree()->visualRect(Tree()->IdentifierIndex(id, column));
}

// Clicks the centre of the cell and returns the tree's open editor cast to QSpinBox; the cast
// gives null for any other widget.
QSpinBox *TestZmtWindow::ClickCell(int id, int column)
{
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, CellRect(id, column).center());
    return qobject_cast<QSpinBox *>(Tree()->OpenEditor());
}

void TestZmtWindow::newWindowShowsDefaults()
{
    QCOMPARE(win->ShownCaption(), QStringLiteral("Контроллер электросчетчиков"));
    QVERIFY(win->findChild<QGroupBox *>(QStringLiteral("gbController"))->isChecked());
    QCOMPARE(win->findChild<QLineEdit *>(QStringLiteral("edPassword"))->echoMode(),
             QLineEdit::Password);
    QCOMPARE(win->findChild<QLineEdit *>(QStringLiteral("edPassword"))->style()->styleHint(
                 QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                 win->findChild<QLineEdit *>(QStringLiteral("edPassword"))),
             int('*'));
    TIdentifierTree *tree = Tree();
    const QAbstractItemModel *model = tree->model();
    // Two top-level groups, each expanded, with a single identifier row whose value is 1 in both
    // columns.
    QCOMPARE(model->rowCount(), 2);
    const QString groups[] = {QStringLiteral("Собственный ID"), QStringLiteral("ID приложения")};
    for (int g = 0; g < 2; ++g) {
        const QModelIndex group = model->index(g, 0);
        QCOMPARE(group.data().toString(), groups[g]);
        QCOMPARE(group.siblingAtColumn(1).data().toString(), QString());
        // Group rows and the Hex cell are compared against exact background colours.
        QCOMPARE(group.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(227, 231, 251));
        QCOMPARE(model->rowCount(group), 1);
        QVERIFY(tree->isExpanded(group));
        const QModelIndex id = model->index(0, 0, group);
        QCOMPARE(id.data().toString(), QStringLiteral("ЗМТ"));
        QCOMPARE(id.siblingAtColumn(1).data().toString(), QStringLiteral("1"));
        QCOMPARE(id.siblingAtColumn(2).data().toString(), QStringLiteral("1"));
        QCOMPARE(id.siblingAtColumn(2).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(255, 255, 221));
    }
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dec"));
    // The name column is 240 wide and the Hex column 120.
    QCOMPARE(tree->header()->sectionSize(0), 240);
    QCOMPARE(tree->header()->sectionSize(2), 120);
}

void TestZmtWindow::typingInEditorStoresAtOnce_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    // Hex is shown upper case with no prefix: 255 is FF, 4660 is 1234, and typed ab is read as
    // 171.
    QTest::addRow("own ID, Dec 255") << 0 << 1 << "255" << 255 << "FF";
    QTest::addRow("application ID, Dec") << 1 << 1 << "4660" << 4660 << "1234";
    QTest::addRow("own ID, Hex lower case") << 0 << 2 << "ab" << 171 << "AB";
    QTest::addRow("Hex largest") << 1 << 2 << "FFFF" << 65535 << "FFFF";
    // The editor does not take a digit past the range.
    QTest::addRow("Dec past range") << 0 << 1 << "70000" << 7000 << "1B58";
    QTest::addRow("zero") << 0 << 1 << "0" << 0 << "0";
}

void TestZmtWindow::typingInEditorStoresAtOnce()
{
    QFETCH(int, id);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, hex);
    QSpinBox *editor = ClickCell(id, column);
    QVERIFY(editor);
    // Every identifier starts at 1.
    QCOMPARE(editor->value(), 1);
    editor->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(editor->findChild<QLineEdit *>(), typed);

    // Stored while the editor is still open.
    QVERIFY(Tree()->OpenEditor());
    QCOMPARE(CellText(id, 1), QString::number(value));
    QCOMPARE(CellText(id, 2), hex);
    const TJsonValue root = *win->BuildJSON();
    // Only the edited identifier changes in the JSON; the other keeps 1.
    QCOMPARE(Member(root, id == 0 ? "id" : "app_id").number(), double(value));
    QCOMPARE(Member(root, id == 0 ? "app_id" : "id").number(), 1.0);
}

void TestZmtWindow::editorCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("Enter") << "enter";
    QTest::addRow("Esc keeps the change") << "esc";
    QTest::addRow("focus loss") << "focus";
}

void TestZmtWindow::editorCloses()
{
    QFETCH(QString, how);
    QSpinBox *editor = ClickCell(0, 1);
    QVERIFY(editor);
    // QPointer turns null when the editor is deleted; QTRY_VERIFY waits because the deletion comes
    // later, from the event loop.
    QPointer<QSpinBox> watched(editor);
    editor->setFocus();
    editor->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(editor->findChild<QLineEdit *>(), QStringLiteral("42"));
    if (how == QLatin1String("enter"))
        QTest::keyClick(editor->findChild<QLineEdit *>(), Qt::Key_Return);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(editor->findChild<QLineEdit *>(), Qt::Key_Escape);
    else
        win->findChild<QLineEdit *>(QStringLiteral("edName"))->setFocus();
    QTRY_VERIFY(watched.isNull());
    QVERIFY(!Tree()->OpenEditor());
    // All three ways keep 42, which shows as 2A in Hex.
    QCOMPARE(win->Model().OwnId(), quint16(42));
    QCOMPARE(CellText(0, 2), QStringLiteral("2A"));
}

void TestZmtWindow::cellsWithoutEditor_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<int>("column");
    QTest::addRow("name column") << false << 0;
    QTest::addRow("group, Dec") << true << 1;
    QTest::addRow("group, Hex") << true << 2;
}

void TestZmtWindow::cellsWithoutEditor()
{
    QFETCH(bool, group);
    QFETCH(int, column);
    const QModelIndex item = group ? Tree()->model()->index(0, 0) : Tree()->IdentifierIndex(0);
    const QRect row = Tree()->visualRect(item);
    // Clicks 20 pixels into the column on the row's centre line; neither the name column nor a
    // group row may open an editor.
    const QPoint at(Tree()->header()->sectionViewportPosition(column) + 20, row.center().y());
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!Tree()->OpenEditor());
}

void TestZmtWindow::clearingGroupCheckDisablesAndBuildsDisabled()
{
    auto *group = win->findChild<QGroupBox *>(QStringLiteral("gbController"));
    // Clearing the check makes en false and disables the name, the password and the tree; checking
    // it again enables the tree.
    group->setChecked(false);
    QCOMPARE(Member(*win->BuildJSON(), "en"), TJsonValue(false));
    QVERIFY(!win->findChild<QLineEdit *>(QStringLiteral("edName"))->isEnabled());
    QVERIFY(!win->findChild<QLineEdit *>(QStringLiteral("edPassword"))->isEnabled());
    QVERIFY(!Tree()->isEnabled());
    group->setChecked(true);
    QCOMPARE(Member(*win->BuildJSON(), "en"), TJsonValue(true));
    QVERIFY(Tree()->isEnabled());
}

void TestZmtWindow::controlsReachTheDocument()
{
    // Typed Cyrillic cannot be simulated key by key; the edit's own change
    // signal is what the window listens to either way.
    win->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Щит 3"));
    QTest::keyClicks(win->findChild<QLineEdit *>(QStringLiteral("edPassword")), QStringLiteral("s3cr"));
    win->findChild<QCheckBox *>(QStringLiteral("cbDefaultPassword"))->setChecked(true);
    const TJsonValue root = *win->BuildJSON();
    QCOMPARE(Member(root, "name"), TJsonValue(QStringLiteral("Щит 3")));
    QCOMPARE(Member(root, "psw"), TJsonValue(QStringLiteral("s3cr")));
    QCOMPARE(Member(root, "psw_def"), TJsonValue(true));
}

void TestZmtWindow::loadShowsValuesAndKeepsRoot()
{
    TJsonValue body = TJsonValue::object();
    body.add(QStringLiteral("en"), false);
    body.add(QStringLiteral("name"), QStringLiteral("Загружен"));
    body.add(QStringLiteral("id"), 300);
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("whmeter"), body);

    QString message;
    QVERIFY(win->LoadJSON(root, &message));
    // The root handed to LoadJSON is kept whole; id 300 shows as 12C, and the application ID,
    // absent from the body, stays 1.
    QCOMPARE(*win->LoadedRoot(), root);
    QVERIFY(!win->findChild<QGroupBox *>(QStringLiteral("gbController"))->isChecked());
    QCOMPARE(win->findChild<QLineEdit *>(QStringLiteral("edName"))->text(), QStringLiteral("Загружен"));
    QCOMPARE(CellText(0, 1), QStringLiteral("300"));
    QCOMPARE(CellText(0, 2), QStringLiteral("12C"));
    QCOMPARE(CellText(1, 1), QStringLiteral("1"));
}

void TestZmtWindow::rejectedLoadKeepsContent()
{
    TJsonValue good = TJsonValue::object();
    TJsonValue named = TJsonValue::object();
    named.add(QStringLiteral("name"), QStringLiteral("после"));
    good.add(QStringLiteral("whmeter"), named);
    QString message;
    QVERIFY(win->LoadJSON(good, &message));
    TJsonValue other = TJsonValue::object();
    other.add(QStringLiteral("ntrv"), TJsonValue::object());
    // A root without whmeter is refused with this message, and the previous load stays in the
    // root, the edit and the model.
    QVERIFY(!win->LoadJSON(other, &message));
    QCOMPARE(message, QStringLiteral("Некорректная конфигурация"));
    QCOMPARE(*win->LoadedRoot(), good);
    QCOMPARE(win->findChild<QLineEdit *>(QStringLiteral("edName"))->text(), QStringLiteral("после"));
    QCOMPARE(win->Model().Name(), QStringLiteral("после"));
}

void TestZmtWindow::groupsCannotCollapse()
{
    const QModelIndex group = Tree()->model()->index(0, 0);
    // Neither a collapse call nor a double click on the group row folds it.
    Tree()->collapse(group);
    QVERIFY(Tree()->isExpanded(group));
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualRect(group).center());
    QVERIFY(Tree()->isExpanded(group));
}

void TestZmtWindow::loadWhileEditingTakesLoadedValue()
{
    QSpinBox *editor = ClickCell(0, 1);
    QVERIFY(editor);
    editor->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(editor->findChild<QLineEdit *>(), QStringLiteral("42"));
    TJsonValue body = TJsonValue::object();
    body.add(QStringLiteral("id"), 300);
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("whmeter"), body);
    QString message;
    // The typed 42 is already stored, and the load must win over it without the open editor
    // writing 42 back.
    QVERIFY(win->LoadJSON(root, &message));
    // Deferred deletes are flushed so that the editor the load closed is really gone before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Tree()->OpenEditor());
    QCOMPARE(win->Model().OwnId(), quint16(300));
    QCOMPARE(CellText(0, 1), QStringLiteral("300"));
}

void TestZmtWindow::deletingWindowWithEditorOpen_data()
{
    QTest::addColumn<int>("column");
    QTest::addRow("Dec") << 1;
    QTest::addRow("Hex") << 2;
}

void TestZmtWindow::deletingWindowWithEditorOpen()
{
    // The editor loses the focus while the window is torn down; it must not
    // reach a model that is already gone (seen by AddressSanitizer).
    QFETCH(int, column);
    QSpinBox *editor = ClickCell(0, column);
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor->findChild<QLineEdit *>(), QStringLiteral("7"));
    // win is nulled so that cleanup's delete does nothing.
    delete win;
    win = nullptr;
    // Flushing deferred deletes lets the editor's own teardown run while the test is still going.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using ZmtChange = std::function<void(TfmConfZMT &)>;
// A std::function needs a metatype to travel through the test table.
Q_DECLARE_METATYPE(ZmtChange)

void TestZmtWindow::everyChangeMarksAndIsUndone_data()
{
    QTest::addColumn<ZmtChange>("change");
    QTest::addRow("group check mark") << ZmtChange([](TfmConfZMT &w) {
        w.findChild<QGroupBox *>(QStringLiteral("gbController"))->setChecked(false);
    });
    // One row for each line edit, typing abc into it.
    for (const char *edit : {"edName", "edPassword"})
        QTest::addRow("%s typed", edit) << ZmtChange([edit](TfmConfZMT &w) {
            QTest::keyClicks(w.findChild<QLineEdit *>(QLatin1String(edit)), "abc");
        });
    QTest::addRow("Пароль по умолчанию") << ZmtChange([](TfmConfZMT &w) {
        w.findChild<QCheckBox *>(QStringLiteral("cbDefaultPassword"))->click();
    });
    // Typed live into the editor, closed by Esc: one step.
    for (int column : {1, 2})
        QTest::addRow("identifier typed in %s", column == 1 ? "Dec" : "Hex") << ZmtChange([column](TfmConfZMT &w) {
            auto *tree = w.findChild<TIdentifierTree *>(QStringLiteral("vtIDs"));
            const QRect cell = tree->visualRect(tree->IdentifierIndex(1, column));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
            auto *editor = qobject_cast<QSpinBox *>(tree->OpenEditor());
            QVERIFY(editor);
            editor->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(editor->findChild<QLineEdit *>(), "123");
            QTest::keyClick(editor->findChild<QLineEdit *>(), Qt::Key_Escape);
        });
}

void TestZmtWindow::everyChangeMarksAndIsUndone()
{
    QFETCH(ZmtChange, change);
    // The row's change is wrapped in a lambda and handed, with the window, to CheckUndoRoundTrip.
    CheckUndoRoundTrip(*win, [&] { change(*win); });
}

QTEST_MAIN(TestZmtWindow)
#include "tst_zmt_window.moc"
