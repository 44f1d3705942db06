// The PLM window's changes as a user makes them: each marks the document and
// is undone to the saved bytes in one step; values its controls cannot show
// are kept until the user changes them.
#include "plm_window_driver.h"
#include "support/undo_round_trip.h"

#include "ui/reg_frame.h"
#include "ui/open_editor.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUndoStack>

#include <functional>

using namespace vrs;
using namespace plmtest;

namespace {

// Every module and channel on, two directions (the first unused), two BODs,
// a registration list of its own in each channel.
const char *kRich = R"({"asudd":{"name":"Перекрёсток","sid":"s","oid":"o","id":2001,"utcs_id":65023,
  "time_interval":10,"time_source":0,"tmax":30,"door":false,
  "gprs":{"en":true,"prior":0,"apn":"m2m","pin":"1234","user":"u","psw":"p",
          "server":{"fix":false,"url":"centre:8080"},"regs":[{"ip":"10.0.0.9","port":81,"script":"own/reg"}]},
  "eth":{"en":true,"prior":1,"ping":false,"dhcp":false,"mac":"02-00-00-00-00-01","ip":"192.168.0.2",
         "gate":"192.168.0.1","mask":"255.255.255.0","server":{"fix":false,"url":"10.0.0.1:9000"},
         "regs":[{"ip":"10.0.0.8","port":82,"script":"own/eth"}]},
  "so":[{"en":true,"name":"СО","id":1,"du_time":5,"phase_change_messages":false}],
  "det":{"en":true,"name":"КД","id":4001,"app_id":65009,"dirs":[{"name":"Север"},{"name":"Юг"}],
         "bods":[{"name":"Въезд","num":5,"lanes":[{"num":1,"dir":2},{"num":2,"dir":0}]},
                 {"name":"Выезд","num":7,"lanes":[{"num":1,"dir":0}]}]}}})";

using Action = std::function<void(Window &)>;

// Clicks a list cell as the user does: the PLM lists edit on a single click,
// the identifier tree on a double click.
QWidget *OpenCell(QAbstractItemView *view, const QModelIndex &cell, bool doubleClick = false)
{
    // Scrolls first so the cell's rectangle is on screen before clicking its centre.
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (doubleClick)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    // With a double click, the first click selects the cell and the second opens its editor.
    return OpenEditorOf(*view);
}

// Opens the cell's editor, types over its text and accepts it.
void TypeIntoCell(QAbstractItemView *view, const QModelIndex &cell, const QString &text,
                  bool doubleClick = false)
{
    QWidget *editor = OpenCell(view, cell, doubleClick);
    // The editor may be a composite or a spin box; EditorLine gives the line edit inside, and a
    // null result fails the test.
    QLineEdit *line = EditorLine(editor);
    QVERIFY(line);
    // Selecting everything first makes the typed text replace the old value rather than join it.
    line->selectAll();
    QTest::keyClicks(line, text);
    Accept(editor);
}

Action TypeInto(const char *edit)
{
    // The row's field name is captured in the lambda. A single "9" replaces the field's whole
    // text.
    return [edit](Window &f) {
        auto *line = f.Get<QLineEdit>(edit);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, "9");
    };
}

Action StepUp(const char *box)
{
    // One Up key moves the spin box one step, as an arrow key press by the user does.
    return [box](Window &f) { QTest::keyClick(f.Get<QSpinBox>(box), Qt::Key_Up); };
}

Action Click(const char *button)
{
    // click() emits the button's signals, as a mouse click does, so check boxes and radio buttons
    // toggle.
    return [button](Window &f) { f.Get<QAbstractButton>(button)->click(); };
}

Action OnPage(int page, int subPage, Action action)
{
    return [page, subPage, action](Window &f) {
        // The page must be current before the action, or its widgets may not be reachable for
        // clicks. A subPage of -1 leaves the sensors tabs alone.
        f.Pages()->setCurrentIndex(page);
        if (subPage >= 0)
            f.Get<QTabWidget>("pgcSensors")->setCurrentIndex(subPage);
        action(f);
    };
}

QModelIndex Bod(Window &f, int row, int column)
{
    // Top-level rows of the blocks model are BODs.
    return f.BlocksModel().index(row, column);
}

QModelIndex Sensor(Window &f, int bod, int row, int column)
{
    // Sensors are children of column 0 of their BOD's row.
    return f.BlocksModel().index(row, column, Bod(f, bod, 0));
}

QModelIndex Identifier(Window &f, int group, int row, int column)
{
    // Identifiers sit one level down: the group is a top-level row and the value is a child row
    // within it.
    QAbstractItemModel *ids = f.Get<QTreeView>("vtIDs")->model();
    return ids->index(row, column, ids->index(group, 0));
}

// A document loaded as a file of its own, the window as it shows it.
void LoadRich(Window &f)
{
    f.Load(kRich);
    // Loading a file must leave the undo history empty, so every undo in these tests reverses only
    // the change under test.
    QVERIFY(!f.w->Document().History().canUndo());
}

} // namespace

// Needed so QFETCH can carry the std::function column.
Q_DECLARE_METATYPE(Action)

class TestPlmEdits : public QObject {
    Q_OBJECT

private slots:
    void everyChangeMarksAndIsUndone_data();
    void everyChangeMarksAndIsUndone();
    void valuesTheFileDoesNotKeep_data();
    void valuesTheFileDoesNotKeep();
    void valuesTheControlsCannotShow_data();
    void valuesTheControlsCannotShow();
    void readIntoTheWindowIsUndoable();
};

void TestPlmEdits::everyChangeMarksAndIsUndone_data()
{
    QTest::addColumn<Action>("change");
    // Each field named here gets the text "9" through key clicks.
    for (const char *edit : {"edObjectTitle", "edSID", "edOID", "edPIN", "edAPN", "edLogin", "edPassword",
                             "edRegIP", "edSOName", "edDetName", "edMAC", "edSelfIP", "edGateIP", "edMask",
                             "edServerIP"})
        QTest::addRow("typing into %s", edit) << TypeInto(edit);
    // Dictation and form fillers set the text through the accessibility
    // interface, with no key typed.
    QTest::addRow("title set through the accessibility interface") << Action([](Window &f) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(f.Get<QLineEdit>("edObjectTitle"));
        // Inserts a prefix at position 0 through the accessibility interface with no key event, so
        // the change must come from the text itself.
        face->editableTextInterface()->insertText(0, QStringLiteral("Диктовка: "));
    });
    // Each spin box is stepped up once.
    for (const char *box : {"ysMaxConnectionTime", "ysTimeCorrectionInterval", "edRegPort", "intRetentionTime",
                            "edServerPort"})
        QTest::addRow("arrow in %s", box) << StepUp(box);
    // Each button is clicked once, toggling the value loaded from kRich.
    for (const char *check : {"chkHackDetectorEnabled", "cbUsesEthernet", "cbUsesGPRS", "cbUseSOModule",
                              "cbUseSensorsModule", "cbFixServer", "cbSendPhaseChanges", "cbUseDHCP", "cbCanPing",
                              "cbFixEthServer", "rbMainGPRS"})
        QTest::addRow("%s", check) << Click(check);
    QTest::addRow("clock source chosen") << Action([](Window &f) {
        // Down moves the combo box to the next source without opening its list.
        QTest::keyClick(f.Get<QComboBox>("comboTimeSource"), Qt::Key_Down);
    });
    QTest::addRow("identifier typed in Dec") << OnPage(TfmConfPLM::pgIDs, -1, [](Window &f) {
        // Group 0, row 1, column 1 is the decimal column; the next row uses group 1, row 0, column
        // 2 for hex.
        TypeIntoCell(f.Get<QTreeView>("vtIDs"), Identifier(f, 0, 1, 1), QStringLiteral("300"), true);
    });
    QTest::addRow("identifier typed in Hex") << OnPage(TfmConfPLM::pgIDs, -1, [](Window &f) {
        TypeIntoCell(f.Get<QTreeView>("vtIDs"), Identifier(f, 1, 0, 2), QStringLiteral("ab"), true);
    });
    QTest::addRow("Случайный") << Click("btnRandMac");
    QTest::addRow("Default of GPRS") << OnPage(TfmConfPLM::pgGPRS, -1, [](Window &f) {
        // Presses the default button inside the GPRS registration frame. kRich gives the frame one
        // entry of its own.
        f.Get<TfrmReg>("frmRegGPRS")->findChild<QPushButton *>(QStringLiteral("btnRegDef"))->click();
    });
    QTest::addRow("Default of Ethernet") << OnPage(TfmConfPLM::pgEthernet, -1, [](Window &f) {
        f.Get<TfrmReg>("frmRegEthernet")->findChild<QPushButton *>(QStringLiteral("btnRegDef"))->click();
    });
    // The plus and minus actions are shared, so the current page picks what they act on.
    QTest::addRow("+ on GPRS") << OnPage(TfmConfPLM::pgGPRS, -1, [](Window &f) { f.w->PlusAction()->trigger(); });
    QTest::addRow("– on Ethernet") << OnPage(TfmConfPLM::pgEthernet, -1,
                                             [](Window &f) { f.w->MinusAction()->trigger(); });
    QTest::addRow("registration port typed") << OnPage(TfmConfPLM::pgGPRS, -1, [](Window &f) {
        QTreeView *list = f.Get<TfrmReg>("frmRegGPRS")->List();
        // Column 1 of the first registration entry is typed into; kRich gives it port 81.
        TypeIntoCell(list, list->model()->index(0, 1), QStringLiteral("99"), true);
    });
    QTest::addRow("direction added") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spTrends, [](Window &f) {
        // Adding a direction opens an editor for the new name; Escape closes it with the default
        // name left as it is.
        f.w->PlusAction()->trigger();
        // The new name's editor, left as it is.
        QTest::keyClick(OpenEditorOf(*f.Trends()), Qt::Key_Escape);
    });
    QTest::addRow("direction renamed") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spTrends, [](Window &f) {
        TypeIntoCell(f.Trends(), f.TrendsModel().index(0, 1), QStringLiteral("West"));
    });
    QTest::addRow("unused direction removed")
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spTrends, [](Window &f) {
               // Row 0 is the first direction, which no lane in kRich refers to.
               f.Trends()->setCurrentIndex(f.TrendsModel().index(0, 1));
               f.w->MinusAction()->trigger();
           });
    QTest::addRow("BOD added") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
        f.w->findChild<QAction *>(QStringLiteral("mniAddBOD"))->trigger();
        QTest::keyClick(OpenEditorOf(*f.Blocks()), Qt::Key_Escape);
    });
    QTest::addRow("sensor added") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
        // Selects the second BOD so the new sensor is added to it.
        f.Blocks()->setCurrentIndex(Bod(f, 1, 0));
        f.w->PlusAction()->trigger();
        // The plus action shows an add menu. It is hidden and the sensor item is triggered
        // directly, as a click on it would.
        f.w->AddMenu()->hide();
        f.w->findChild<QAction *>(QStringLiteral("mniAddSensor"))->trigger();
    });
    QTest::addRow("BOD removed") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
        f.Blocks()->setCurrentIndex(Bod(f, 0, 0));
        f.w->MinusAction()->trigger();
    });
    QTest::addRow("sensor removed") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
        // The second lane of the first BOD.
        f.Blocks()->setCurrentIndex(Sensor(f, 0, 1, 0));
        f.w->MinusAction()->trigger();
    });
    QTest::addRow("BOD renamed") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
        TypeIntoCell(f.Blocks(), Bod(f, 0, 1), QStringLiteral("Centre"));
    });
    // Typing 9 over the first BOD's number 5 places it after the BOD numbered 7.
    QTest::addRow("BOD renumbered and sorted")
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks,
                  [](Window &f) { TypeIntoCell(f.Blocks(), Bod(f, 0, 0), QStringLiteral("9")); });
    QTest::addRow("sensor renumbered")
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks,
                  [](Window &f) { TypeIntoCell(f.Blocks(), Sensor(f, 0, 0, 0), QStringLiteral("5")); });
    QTest::addRow("sensor's direction chosen")
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
               // Opening the direction column shows the directions menu instead of an editor. The
               // action at index 2 is then triggered.
               OpenCell(f.Blocks(), Sensor(f, 1, 0, 1));
               QMenu *menu = f.w->TrendsMenu();
               QVERIFY(menu->isVisible());
               menu->hide();
               menu->actions().at(2)->trigger();
           });
}

void TestPlmEdits::everyChangeMarksAndIsUndone()
{
    QFETCH(Action, change);
    Window f;
    LoadRich(f);
    // Runs the row's change inside CheckUndoRoundTrip against the loaded window.
    CheckUndoRoundTrip(*f.w, [&] { change(f); });
}

void TestPlmEdits::valuesTheFileDoesNotKeep_data()
{
    QTest::addColumn<Action>("change");
    QTest::addColumn<Action>("undone");
    // The document has no key for this value, so after undo the spin box is back to the 0 it was
    // loaded with.
    QTest::addRow("minimum connection time") << StepUp("ysMinConnectionTime") << Action([](Window &f) {
        QCOMPARE(f.Get<QSpinBox>("ysMinConnectionTime")->value(), 0);
    });
    QTest::addRow("maximum packet size") << StepUp("ysMaxPackageSize") << Action([](Window &f) {
        QCOMPARE(f.Get<QSpinBox>("ysMaxPackageSize")->value(), 0);
    });
    QTest::addRow("BOD distance") << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
        TypeIntoCell(f.Blocks(), Bod(f, 0, 2), QStringLiteral("150"));
        // The view shows the distance with a metre suffix. Undo brings back the "0 м" of a
        // document that holds no distance.
        QCOMPARE(Bod(f, 0, 2).data().toString(), QStringLiteral("150 м"));
    }) << Action([](Window &f) { QCOMPARE(Bod(f, 0, 2).data().toString(), QStringLiteral("0 м")); });
}

// They change nothing the file holds, so they mark nothing; they are still
// the user's edits, and undo takes them back.
void TestPlmEdits::valuesTheFileDoesNotKeep()
{
    QFETCH(Action, change);
    QFETCH(Action, undone);
    Window f;
    LoadRich(f);
    const TJsonValue saved = f.Build();
    change(f);
    // The built document is unchanged, so the window stays unmarked, yet the edit is still a step
    // on the undo stack.
    QCOMPARE(f.Build(), saved);
    QVERIFY(!f.w->IsModified());
    QVERIFY(f.w->Document().History().canUndo());
    f.w->Document().History().undo();
    undone(f);
}

void TestPlmEdits::valuesTheControlsCannotShow_data()
{
    QTest::addColumn<QByteArray>("asudd");
    QTest::addColumn<Action>("poke");
    QTest::addColumn<Action>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed");

    // 150 copies of one Cyrillic letter, as an over-long loaded name.
    const QString longName(150, QChar(0x043D));
    QTest::addRow("name of 150 characters")
        << QByteArray(R"({"asudd":{"name":")" + longName.toUtf8() + R"("}})") << Action([](Window &f) {
               auto *edit = f.Get<QLineEdit>("edObjectTitle");
               QTest::mouseClick(edit, Qt::LeftButton);
               QTest::keyClick(edit, Qt::Key_End);
               QTest::keyClick(edit, Qt::Key_X);
               // The poke presses End, X and Tab. The row still expects the saved document and no
               // mark, so the loaded name must survive the visit.
               QTest::keyClick(edit, Qt::Key_Tab);
           }) << Action([](Window &f) {
               auto *edit = f.Get<QLineEdit>("edObjectTitle");
               edit->selectAll();
               QTest::keyClicks(edit, "Short");
           }) << "name" << "\"" + longName + "\"" << "\"Short\"";
    QTest::addRow("PIN of 5 digits") << QByteArray(R"({"asudd":{"gprs":{"en":true,"pin":"12345"}}})")
                                     << OnPage(TfmConfPLM::pgGPRS, -1, [](Window &f) {
                                            auto *edit = f.Get<QLineEdit>("edPIN");
                                            QTest::mouseClick(edit, Qt::LeftButton);
                                            QTest::keyClick(edit, Qt::Key_End);
                                            QTest::keyClick(edit, Qt::Key_6);
                                            QTest::keyClick(edit, Qt::Key_Tab);
                                        })
                                     << Action([](Window &f) {
                                            auto *edit = f.Get<QLineEdit>("edPIN");
                                            edit->selectAll();
                                            // Five digits are typed but the result is "9876", so a
                                            // typed PIN keeps only four characters, while the
                                            // loaded five-digit PIN is kept.
                                            QTest::keyClicks(edit, "98765");
                                        })
                                     << "gprs.pin" << "\"12345\"" << "\"9876\"";
    for (int column : {1, 2})
        QTest::addRow("identifier 0, %s", column == 1 ? "Dec" : "Hex")
            << QByteArray(R"({"asudd":{"id":0}})") << OnPage(TfmConfPLM::pgIDs, -1, [column](Window &f) {
                   QWidget *editor = OpenCell(f.Get<QTreeView>("vtIDs"), Identifier(f, 0, 0, column), true);
                   QVERIFY(editor);
                   // An identifier of 0 is shown as "0" in both columns, and accepting it
                   // unchanged must not alter the document.
                   QCOMPARE(qobject_cast<QSpinBox *>(editor)->text(), QStringLiteral("0"));
                   Accept(editor);
               })
            << OnPage(TfmConfPLM::pgIDs, -1, [column](Window &f) {
                   TypeIntoCell(f.Get<QTreeView>("vtIDs"), Identifier(f, 0, 0, column), QStringLiteral("1"), true);
               })
            << "id" << "0" << "1";
    QTest::addRow("BOD number 40")
        << QByteArray(R"({"asudd":{"det":{"en":true,"bods":[{"name":"Б","num":40,"lanes":[{"num":1}]}]}}})")
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
               QWidget *editor = OpenCell(f.Blocks(), Bod(f, 0, 0));
               QVERIFY(editor);
               QCOMPARE(qobject_cast<QSpinBox *>(editor)->text(), QStringLiteral("40"));
               // Moving focus back to the view leaves the editor showing 40 without committing a
               // change.
               f.Blocks()->setFocus();
           })
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks,
                  [](Window &f) { TypeIntoCell(f.Blocks(), Bod(f, 0, 0), QStringLiteral("12")); })
        << "det.bods[0].num" << "40" << "12";
    QTest::addRow("sensor number 9")
        << QByteArray(R"({"asudd":{"det":{"en":true,"bods":[{"name":"Б","num":1,"lanes":[{"num":9}]}]}}})")
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks, [](Window &f) {
               QWidget *editor = OpenCell(f.Blocks(), Sensor(f, 0, 0, 0));
               QVERIFY(editor);
               // Sensor number 9 is shown as loaded, and accepting it unchanged keeps it.
               QCOMPARE(qobject_cast<QSpinBox *>(editor)->text(), QStringLiteral("9"));
               Accept(editor);
           })
        << OnPage(TfmConfPLM::pgDetectors, TfmConfPLM::spBlocks,
                  [](Window &f) { TypeIntoCell(f.Blocks(), Sensor(f, 0, 0, 0), QStringLiteral("3")); })
        << "det.bods[0].lanes[0].num" << "9" << "3";
}

// Loaded, shown, clicked into, its editor left without a change, saved:
// the value is as it was loaded.  Typed over: what was typed, within the
// limits.
void TestPlmEdits::valuesTheControlsCannotShow()
{
    QFETCH(QByteArray, asudd);
    QFETCH(Action, poke);
    QFETCH(Action, type);
    QFETCH(QString, path);
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    // Reads a dotted path with "[n]" indices, such as "det.bods[0].num", below "asudd". With no
    // bracket, left(-1) keeps the whole part. There is no null check, so each row's path must
    // exist in the built document.
    const auto valueAt = [&path](const TJsonValue &root) {
        const TJsonValue *v = root.find(QStringLiteral("asudd"));
        for (const QString &part : path.split(QLatin1Char('.'))) {
            const int bracket = int(part.indexOf(QLatin1Char('[')));
            v = v->find(part.left(bracket));
            if (bracket >= 0)
                v = &v->items()[size_t(part.mid(bracket + 1).chopped(1).toInt())];
        }
        return QString::fromUtf8(PrintCompact(*v));
    };
    Window f;
    f.Load(asudd.constData());
    const TJsonValue saved = f.Build();
    QCOMPARE(valueAt(saved), loaded);
    poke(f);
    // Visiting the control without a real change must keep the built document and leave the window
    // unmarked.
    QCOMPARE(f.Build(), saved);
    QVERIFY(!f.w->IsModified());
    type(f);
    // Typing over the value stores what was typed, within the control's limits, and marks the
    // window.
    QCOMPARE(valueAt(f.Build()), typed);
    QVERIFY(f.w->IsModified());
}

// A configuration read from a device replaces the window's content as a
// load: the new saved state, and a step the user can undo.
void TestPlmEdits::readIntoTheWindowIsUndoable()
{
    Window f;
    LoadRich(f);
    // The APN edit marks the window before the device read, so undo has a modified state to return
    // to.
    TypeInto("edAPN")(f);
    const QByteArray before = EncodeConfigText(f.Build());
    QVERIFY(f.w->LoadJSON(Document(R"({"asudd":{"name":"Из устройства"}})"), nullptr));
    // A configuration read in through LoadJSON becomes the new saved state, so the window is not
    // marked.
    QVERIFY(!f.w->IsModified());
    QCOMPARE(f.Get<QLineEdit>("edObjectTitle")->text(), QStringLiteral("Из устройства"));
    f.w->Document().History().undo();
    // Undo restores the edited bytes and their mark, and redo puts back the device content as
    // saved.
    QCOMPARE(EncodeConfigText(f.Build()), before);
    QVERIFY(f.w->IsModified());
    f.w->Document().History().redo();
    QVERIFY(!f.w->IsModified());
}

QTEST_MAIN(TestPlmEdits)
#include "tst_plm_edits.moc"
