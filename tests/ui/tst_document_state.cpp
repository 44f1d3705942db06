/*
 * Checks the modified mark, the caption, the close guard, accessible names and keyboard editing
 * that TfmBaseMDI gives a window which declares none of them. TfmPlain only lays out controls,
 * binds two of them to a TSampleModel through Fields(), and adds a button that changes the
 * document from code. init creates and shows a fresh TfmPlain before each test and cleanup deletes
 * it, so every test starts unmodified with an empty history. The tests act through keys, loads,
 * undo and close. They then read IsModified, ShownCaption, the signals and the accessibility
 * interface.
 */
#include "document/document.h"
#include "support/sample_model.h"
#include "ui/base_mdi.h"
#include "ui/field_bindings.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using namespace vrs;

namespace {

// A document type as a later one will be written: controls bound to its
// model, a list, and nothing about changes, names or keys.
class TfmPlain : public TfmBaseMDI {
public:
    // The caption passed to the base is what the title shows until a file name is set.
    TfmPlain() : TfmBaseMDI(dtZMT, QStringLiteral("Простой"), SampleFactory())
    {
        edTitle = new QLineEdit(Client());
        edTitle->setObjectName(QStringLiteral("edTitle"));
        sePort = new QSpinBox(Client());
        sePort->setObjectName(QStringLiteral("sePort"));
        edMask = new QLineEdit(Client());
        edMask->setObjectName(QStringLiteral("edMask"));
        btnRandom = new QToolButton(Client());
        btnRandom->setObjectName(QStringLiteral("btnRandom"));
        btnRandom->setToolTip(QStringLiteral("Случайный адрес"));
        cells.setHorizontalHeaderLabels({QStringLiteral("Номер"), QStringLiteral("Значение")});
        // Two rows: the number column is read-only and the value column editable, which the
        // keyboard test relies on.
        for (int row = 0; row < 2; ++row) {
            auto *number = new QStandardItem(QString::number(row + 1));
            number->setEditable(false);
            cells.setItem(row, 0, number);
            cells.setItem(row, 1, new QStandardItem(QStringLiteral("0")));
        }
        vtCells = new QTableView(Client());
        vtCells->setObjectName(QStringLiteral("vtCells"));
        vtCells->setModel(&cells);
        vtCells->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Only double click is set as an edit trigger, yet cellsEditedFromTheKeyboard expects F2
        // and both Enter keys to open the row's editable cell.
        vtCells->setEditTriggers(QAbstractItemView::DoubleClicked);

        // The three layouts place labels differently (beside in a grid, a form row, before the
        // control in a row), and controlsNamed checks each one.
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Название :"), Client()), 0, 0);
        grid->addWidget(edTitle, 0, 1);
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Порт"), sePort);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Маска"), Client()));
        row->addWidget(edMask);
        row->addWidget(btnRandom);
        auto *layout = new QVBoxLayout(Client());
        layout->addLayout(grid);
        layout->addLayout(form);
        layout->addLayout(row);
        layout->addWidget(vtCells);

        // Only the title and the port are bound; edMask and the table have no binding and serve
        // the naming and keyboard tests.
        auto bind = Fields().For<TSampleModel>();
        bind.Text(edTitle, [](auto &m) -> auto & { return m.Text; });
        bind.Number(sePort, [](auto &m) -> auto & { return m.Number; });
        // A button that changes the document from the window's own code.
        connect(btnRandom, &QToolButton::clicked, this, [this] {
            // The cast assumes the document's model is a TSampleModel; the change goes through
            // Document().Change, so it lands in the history and sets the mark.
            Document().Change([](TDeviceModel &m) { static_cast<TSampleModel &>(m).Number = 77; });
        });
        // Called after the bindings are made.
        ShowDocument();
    }

    QLineEdit *edTitle;
    QSpinBox *sePort;
    QLineEdit *edMask;
    QToolButton *btnRandom;
    // A member held by value and bound to nothing in the document; only the view and the keyboard
    // test use it.
    QStandardItemModel cells{0, 2};
    QTableView *vtCells;
};

} // namespace

class TestDocumentState : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh window per test, so no mark, history or file name carries over between tests.
        doc = new TfmPlain;
        doc->show();
        QVERIFY(QTest::qWaitForWindowExposed(doc));
    }
    void cleanup()
    {
        delete doc;
        doc = nullptr;
    }

    // The mark is the document's: set by whatever changes what it would
    // save, cleared when that is back to what was loaded or saved.
    void markFollowsTheContent()
    {
        QVERIFY(!doc->IsModified());
        // A null message pointer is passed because no refusal text is wanted here.
        QVERIFY(doc->LoadJSON(SampleRoot(QStringLiteral("loaded")), nullptr));
        QVERIFY2(!doc->IsModified(), "showing a loaded model is no change");
        QCOMPARE(doc->edTitle->text(), QStringLiteral("loaded"));

        QTest::keyClicks(doc->edTitle, "x");
        QVERIFY(doc->IsModified());
        // Qt's [*] placeholder in the title is shown as * once the window is modified.
        QCOMPARE(doc->ShownCaption(), QStringLiteral("Простой*"));
        QTest::keyClick(doc->edTitle, Qt::Key_Backspace);
        // Backspace removes the typed x, so the content equals what was loaded and the mark clears
        // without any undo.
        QVERIFY2(!doc->IsModified(), "edited back to what was loaded");
        QCOMPARE(doc->ShownCaption(), QStringLiteral("Простой"));

        // The window's own code and a plain button change the document too.
        doc->btnRandom->click();
        QVERIFY(doc->IsModified());
        // Undoing the button's change puts the loaded number back, so the mark clears.
        doc->Document().History().undo();
        QVERIFY(!doc->IsModified());
        doc->edTitle->setText(QStringLiteral("set"));
        QVERIFY(doc->IsModified());

        // A refused load changes nothing, the mark included.
        QString message;
        // An empty object is refused and the message is filled; the mark set by setText must
        // survive the refusal.
        QVERIFY(!doc->LoadJSON(TJsonValue::object(), &message));
        QVERIFY(doc->IsModified());
        QVERIFY(doc->LoadJSON(SampleRoot(QStringLiteral("again")), nullptr));
        QVERIFY(!doc->IsModified());
        // Undoing the load brings back the content before it: not the
        // content now saved.
        doc->Document().History().undo();
        // Undoing the second load brings back the set title, and since the saved state is now that
        // second load, the window is modified.
        QCOMPARE(doc->edTitle->text(), QStringLiteral("set"));
        QVERIFY(doc->IsModified());
    }

    void contentChangedIsSaidForEveryChange()
    {
        QSignalSpy changed(doc, &TfmBaseMDI::ContentChanged);
        QTest::keyClicks(doc->edTitle, "ab");
        // One ContentChanged per keystroke, and each one carries the window itself as its
        // argument.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).value<TfmBaseMDI *>(), doc);
        doc->Document().History().undo();
        QVERIFY(doc->LoadJSON(SampleRoot(QStringLiteral("x")), nullptr));
        // The undo gives the third signal and the load the fourth: 2 + 1 + 1 = 4.
        QCOMPARE(changed.size(), 4);
    }

    // Work restored from a recovery file: modified, with its file.
    void restoredContent()
    {
        QSignalSpy changed(doc, &TfmBaseMDI::ContentChanged);
        bool markedWhenSaid = false;
        // Records the mark at the moment the signal arrives, to show that RestoreContent sets the
        // mark before it announces the change.
        connect(doc, &TfmBaseMDI::ContentChanged, this, [&] { markedWhenSaid = doc->IsModified(); });
        QString message;
        QVERIFY(doc->RestoreContent(SampleRoot(QStringLiteral("kept"), 3), QStringLiteral("/obj/a.vr5"),
                                    &message));
        QCOMPARE(doc->edTitle->text(), QStringLiteral("kept"));
        QCOMPARE(doc->FileName(), QStringLiteral("/obj/a.vr5"));
        QVERIFY(doc->IsModified());
        // With a file name set, the caption is the file's name plus the modified star.
        QCOMPARE(doc->ShownCaption(), QStringLiteral("a.vr5*"));
        QVERIFY(!changed.isEmpty());
        QVERIFY(markedWhenSaid);
        doc->MarkSaved();
        QVERIFY(!doc->IsModified());
        // A refused restore with an empty name leaves the earlier file name in place.
        QVERIFY(!doc->RestoreContent(TJsonValue::object(), QString(), &message));
        QCOMPARE(doc->FileName(), QStringLiteral("/obj/a.vr5"));
    }

    void fileNameInCaption()
    {
        // The raw title keeps the [*] placeholder; ShownCaption is the text with that placeholder
        // resolved.
        QCOMPARE(doc->windowTitle(), QStringLiteral("Простой[*]"));
        doc->SetFileName(QStringLiteral("/data/obj/перекрёсток.vr5"));
        QCOMPARE(doc->ShownCaption(), QStringLiteral("перекрёсток.vr5"));
        // Forgetting the saved state makes the document modified without any change to its
        // content.
        doc->Document().ForgetSavedState();
        QCOMPARE(doc->ShownCaption(), QStringLiteral("перекрёсток.vr5*"));
        doc->SetFileName(QString());
        // Clearing the file name falls back to the window's own caption.
        QCOMPARE(doc->ShownCaption(), QStringLiteral("Простой*"));
    }

    void closingAsksTheGuard_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closed");
        // An unchanged window closes without calling the guard; a changed one closes only when the
        // guard returns true, and DocClosed is emitted once per accepted close.
        QTest::addRow("unchanged: not asked") << false << false << 0 << true;
        QTest::addRow("changed, let go") << true << true << 1 << true;
        QTest::addRow("changed, kept") << true << false << 1 << false;
    }

    void closingAsksTheGuard()
    {
        QFETCH(bool, modified);
        QFETCH(bool, allowed);
        QFETCH(int, asked);
        QFETCH(bool, closed);
        // Turned off so that an accepted close does not delete the window, leaving it alive for
        // the checks below and for cleanup's delete.
        doc->setAttribute(Qt::WA_DeleteOnClose, false);
        if (modified)
            QTest::keyClicks(doc->edTitle, "x");
        int questions = 0;
        doc->SetChangesGuard([&](TfmBaseMDI &) {
            ++questions;
            return allowed;
        });
        QSignalSpy closing(doc, &TfmBaseMDI::DocClosed);
        // close() returns whether the close was accepted.
        QCOMPARE(doc->close(), closed);
        QCOMPARE(questions, asked);
        QCOMPARE(closing.size(), closed ? 1 : 0);
    }

    void controlsNamed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // Each row names where the label stands relative to its control; the picture-only button
        // takes its tool tip, and the list takes its first column header.
        QTest::addRow("label beside, grid") << "edTitle" << "Название :";
        QTest::addRow("form row") << "sePort" << "Порт";
        QTest::addRow("label before, row") << "edMask" << "Маска";
        QTest::addRow("picture-only button") << "btnRandom" << "Случайный адрес";
        QTest::addRow("list") << "vtCells" << "Номер";
    }

    void controlsNamed()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        auto *widget = doc->findChild<QWidget *>(control);
        QVERIFY(widget);
        // The name is read through the accessibility interface, the route an assistive tool would
        // use.
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
    }

    void cellsEditedFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addRow("F2") << int(Qt::Key_F2);
        QTest::addRow("Enter") << int(Qt::Key_Return);
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void cellsEditedFromTheKeyboard()
    {
        QFETCH(int, key);
        doc->vtCells->setFocus();
        // The current cell is in the read-only number column of row 1.
        doc->vtCells->setCurrentIndex(doc->cells.index(1, 0));
        QTest::keyClick(doc->vtCells, Qt::Key(key));
        // indexWidget is non-null only while an editor is open on that cell, here column 1 of the
        // same row.
        QVERIFY2(doc->vtCells->indexWidget(doc->cells.index(1, 1)),
                 "the row's editable cell opens");
    }

private:
    // Created in init and deleted in cleanup.
    TfmPlain *doc = nullptr;
};

QTEST_MAIN(TestDocumentState)
#include "tst_document_state.moc"
