// "Правка": undo and redo of the active document, from the menu and the
// keyboard.
#include "main_window_rig.h"

#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/zmt/gui/zmt_window.h"
#include "ui/identifier_tree.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace vrs;

// Each test function gets a fresh main window from the private rig, which supplies w, prompt,
// dialogs and Path, so no document or undo history carries over from one test to the next.
class TestEditMenu : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    // Both document types are registered because the keyboard test opens an NTRV document as well
    // as ZMT ones.
    void init() { QVERIFY(CreateMainWindow({ZmtDocumentType(), NtrvDocumentType()})); }
    void cleanup() { DestroyMainWindow(); }

    void menuStandsBetweenFileAndService();
    void undoAndRedoFollowTheActiveDocument();
    void keysOutsideAndInsideALineEdit();
    void historyGoesWithItsDocument();

private:
    // Looks an action up by object name; a renamed action yields null and the test crashes on the
    // dereference instead of failing an assertion.
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    template <typename T>
    T *NewDocument(const char *action)
    {
        // The new document becomes the active one, so the cast returns null if the action opened a
        // document of another type.
        Action(action)->trigger();
        return qobject_cast<T *>(w->ActiveDocument());
    }
    static QLineEdit *Name(TfmConfZMT *doc) { return doc->findChild<QLineEdit *>(QStringLiteral("edName")); }
};

void TestEditMenu::menuStandsBetweenFileAndService()
{
    QStringList titles;
    const QList<QAction *> menus = w->menuBar()->actions();
    for (QAction *menu : menus)
        titles << menu->text();
    // Only the first three entries are compared, so menus added after "Сервис" do not break the
    // test.
    QCOMPARE(titles.mid(0, 3), QStringList({"&Файл", "П&равка", "&Сервис"}));
    QMenu *edit = w->findChild<QMenu *>(QStringLiteral("mniEdit"));
    // The Edit menu must hold exactly these two actions, in this order, with no separators or
    // other entries.
    QCOMPARE(edit->actions(), QList<QAction *>({Action("actUndo"), Action("actRedo")}));
    QCOMPARE(Action("actUndo")->text(), QStringLiteral("&Отменить"));
    QCOMPARE(Action("actRedo")->text(), QStringLiteral("&Повторить"));
    QCOMPARE(Action("actUndo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    // Both redo shortcuts are compared as a list, so their order matters too.
    QCOMPARE(Action("actRedo")->shortcuts(),
             QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}));
    // Nothing to undo without a document.
    QVERIFY(!Action("actUndo")->isEnabled());
    QVERIFY(!Action("actRedo")->isEnabled());
}

void TestEditMenu::undoAndRedoFollowTheActiveDocument()
{
    auto *first = NewDocument<TfmConfZMT>("actNewZMT");
    // A new document starts with an empty history, so undo stays off until something is typed.
    QVERIFY(!Action("actUndo")->isEnabled());
    QTest::keyClicks(Name(first), "first");
    QVERIFY(Action("actUndo")->isEnabled());
    QVERIFY(!Action("actRedo")->isEnabled());

    auto *second = NewDocument<TfmConfZMT>("actNewZMT");
    QVERIFY2(!Action("actUndo")->isEnabled(), "the new document has nothing to undo");
    // Making the first document active again must re-enable undo, which shows that the actions
    // track the active document's own history.
    w->MdiArea()->setActiveSubWindow(first);
    QVERIFY(Action("actUndo")->isEnabled());
    Action("actUndo")->trigger();
    QCOMPARE(Name(first)->text(), QString());
    // Undoing the only change also clears the modified flag, and the main window's title is
    // compared against its expected text.
    QVERIFY(!first->IsModified());
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Контроллер электросчетчиков"));
    QVERIFY(Action("actRedo")->isEnabled());
    Action("actRedo")->trigger();
    QCOMPARE(Name(first)->text(), QStringLiteral("first"));
    QVERIFY(first->IsModified());
    // Redo in the first document must leave the second one unmodified.
    QVERIFY(!second->IsModified());
}

// Ctrl+Z in a line edit undoes the edit's own typing first, as in every Qt
// program; elsewhere in the window it undoes the document's last change.
void TestEditMenu::keysOutsideAndInsideALineEdit()
{
    auto *doc = NewDocument<TfmConfNTRV>("actNewNTRV");
    auto *dhcp = doc->findChild<QCheckBox *>(QStringLiteral("cbUseDHCP"));
    dhcp->click();
    QVERIFY(doc->IsModified());
    // Focus goes to a button, which has no undo of its own, so Ctrl+Z reaches the window's action
    // rather than a widget.
    doc->findChild<QPushButton *>(QStringLiteral("btnApply"))->setFocus();
    // Keys go to whatever widget holds focus, as a real keypress would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!dhcp->isChecked());
    QVERIFY(!doc->IsModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(dhcp->isChecked());
    // Ctrl+Y has already redone the only change, so this Ctrl+Shift+Z finds nothing to redo and
    // the box stays checked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dhcp->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!dhcp->isChecked());
    // Ctrl+Shift+Z redoes as Ctrl+Y did, bringing the box back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dhcp->isChecked());

    auto *zmt = NewDocument<TfmConfZMT>("actNewZMT");
    QLineEdit *name = Name(zmt);
    name->setFocus();
    QTest::keyClicks(name, "ab");
    // A single Ctrl+Z removes both typed letters, because the line edit undoes its typing as one
    // step.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    // The edit's own undo: its text, and with it the document, are back.
    QCOMPARE(name->text(), QString());
    QVERIFY(!zmt->IsModified());
}

void TestEditMenu::historyGoesWithItsDocument()
{
    auto *doc = NewDocument<TfmConfZMT>("actNewZMT");
    QTest::keyClicks(Name(doc), "x");
    QVERIFY(Action("actUndo")->isEnabled());
    // The modified document asks about saving when closed; the answer is set in advance so that no
    // dialog blocks the test.
    prompt->saveAnswer = Prompt::SaveAnswer::Discard;
    doc->close();
    // The document leaves the list only after close is processed, so this waits for that to
    // happen.
    QTRY_VERIFY(w->Documents().isEmpty());
    QVERIFY(!Action("actUndo")->isEnabled());
    // Triggering the disabled action must not bring back any history of the closed document, so
    // redo stays off.
    Action("actUndo")->trigger();
    QVERIFY(!Action("actRedo")->isEnabled());
}

QTEST_MAIN(TestEditMenu)
#include "tst_edit_menu.moc"
