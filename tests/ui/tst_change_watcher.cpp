/*
 * Drives TChangeWatcher through a small window and checks which edits it reports through its
 * Changed signal. Each test builds a fresh Window, whose watcher is constructed last, after every
 * control and the view's model exist. Each test then spies on Changed while acting on the controls
 * or on the item model. The data-driven test sets user actions and model edits, which must be
 * reported, against a text set from code and a plain button, which must not. The other two tests
 * cover the Quiet scope and an open cell editor.
 */
#include "ui/change_watcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace vrs;

namespace {

// A window as a document builds one: fields, a checkable group, a list over
// an item model, and a plain button.
struct Window {
    QWidget root;
    QLineEdit *edit;
    QSpinBox *spin;
    QCheckBox *check;
    QComboBox *combo;
    QGroupBox *group;
    QTreeView *view;
    // Two rows and two columns, so row 0 and cell (1, 0) exist for the edits and removals in the
    // tests.
    QStandardItemModel model{2, 2};
    QPushButton *button;
    TChangeWatcher *watcher;

    Window()
    {
        auto *layout = new QVBoxLayout(&root);
        group = new QGroupBox(QStringLiteral("Группа"), &root);
        group->setCheckable(true);
        auto *inner = new QVBoxLayout(group);
        inner->addWidget(edit = new QLineEdit(group));
        inner->addWidget(spin = new QSpinBox(group));
        inner->addWidget(check = new QCheckBox(QStringLiteral("Флажок"), group));
        inner->addWidget(combo = new QComboBox(group));
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        inner->addWidget(view = new QTreeView(group));
        view->setModel(&model);
        layout->addWidget(group);
        layout->addWidget(button = new QPushButton(QStringLiteral("Прочитать"), &root));
        // Constructed last, once every control and the view's model are in place; root owns it and
        // deletes it with the window.
        watcher = new TChangeWatcher(&root);
    }
};

using Change = std::function<void(Window &)>;

} // namespace

// Registers the lambda type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Change)

class TestChangeWatcher : public QObject {
    Q_OBJECT

private slots:
    void userChanges_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("reported");
        // keyClicks sends real key events, which must be reported; the next row changes the same
        // field from code and expects no report.
        QTest::addRow("typing") << Change([](Window &w) { QTest::keyClicks(w.edit, "x"); }) << true;
        QTest::addRow("text set by the window") << Change([](Window &w) { w.edit->setText("y"); })
                                                << false;
        QTest::addRow("spin arrow") << Change([](Window &w) { QTest::keyClick(w.spin, Qt::Key_Up); })
                                    << true;
        QTest::addRow("check box") << Change([](Window &w) { QTest::keyClick(w.check, Qt::Key_Space); })
                                   << true;
        // setCurrentIndex is called from code here, yet a combo change is expected to count,
        // unlike setText on the line edit.
        QTest::addRow("drop-down") << Change([](Window &w) { w.combo->setCurrentIndex(1); }) << true;
        QTest::addRow("group check mark") << Change([](Window &w) { w.group->setChecked(false); })
                                          << true;
        // Edits made straight to the model count even though no widget is touched, so the watcher
        // is expected to follow the view's model.
        QTest::addRow("cell edited") << Change([](Window &w) {
            w.model.setData(w.model.index(0, 1), 5);
        }) << true;
        QTest::addRow("row added") << Change([](Window &w) { w.model.appendRow(new QStandardItem("n")); })
                                   << true;
        QTest::addRow("row removed") << Change([](Window &w) { w.model.removeRow(0); }) << true;
        // A button that changes no value must not be reported.
        QTest::addRow("plain button") << Change([](Window &w) { w.button->click(); }) << false;
    }

    void userChanges()
    {
        QFETCH(Change, change);
        QFETCH(bool, reported);
        Window w;
        w.root.show();
        // Waits until the window is on screen before the key events below are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QSignalSpy spy(w.watcher, &TChangeWatcher::Changed);
        change(w);
        // Only whether at least one Changed arrived matters here, not how many.
        QCOMPARE(!spy.isEmpty(), reported);
    }

    // What the window does itself while loading is not a change.
    void quietWhileLoading()
    {
        Window w;
        w.root.show();
        QSignalSpy spy(w.watcher, &TChangeWatcher::Changed);
        {
            // Quiet lasts until the end of this block; every change inside it, model edits and a
            // row removal included, must leave the spy empty.
            TChangeWatcher::Quiet quiet(*w.watcher);
            w.spin->setValue(7);
            w.check->setChecked(true);
            w.model.setData(w.model.index(1, 0), "z");
            w.model.removeRow(0);
        }
        QVERIFY(spy.isEmpty());
        // Once the scope ends, reporting resumes: a single setValue gives exactly one Changed.
        w.spin->setValue(8);
        QCOMPARE(spy.size(), 1);
    }

    // An open cell editor is not the document: its value counts once it is
    // stored in the model.
    void cellEditorCountsWhenStored()
    {
        Window w;
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QSignalSpy spy(w.watcher, &TChangeWatcher::Changed);
        // Seeds the cell before the spy is cleared, so that setItem's own report does not count.
        w.model.setItem(0, 0, new QStandardItem(QStringLiteral("old")));
        spy.clear();
        const QModelIndex cell = w.model.index(0, 0);
        w.view->setFocus();
        w.view->setCurrentIndex(cell);
        // Opens the editor from code; it is then found as a line edit under the viewport.
        w.view->edit(cell);
        auto *editor = w.view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        // Watch() is called while the editor is open, and the keystrokes into the editor must
        // still not be reported.
        w.watcher->Watch();
        QTest::keyClicks(editor, "abc");
        QVERIFY(spy.isEmpty());
        // Return commits the editor into the model; QTRY_COMPARE keeps processing events until the
        // stored text arrives, and only then is Changed expected.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(w.model.data(cell).toString(), QStringLiteral("abc"));
        QVERIFY(!spy.isEmpty());
    }
};

QTEST_MAIN(TestChangeWatcher)
#include "tst_change_watcher.moc"
