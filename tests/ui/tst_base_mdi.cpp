/*
 * Tests TfmBaseMDI through two small subclasses. TfmSample has a text cell and a number spin box
 * bound to a TSampleModel inside its TDocument; TfmBare has no document factory. LoadJSON replaces
 * the document from a JSON root and calls ShowModel, and BuildJSON commits open editors before
 * writing the document out. The Read and Write buttons reach a DocumentCommands object once one is
 * set; RecordingCommands logs each such call with the window's caption and can be made to throw.
 */
#include "document/document.h"
#include "support/sample_model.h"
#include "support/scripted_prompt.h"
#include "ui/base_mdi.h"
#include "ui/cell_delegates.h"
#include "ui/core/command_guard.h"
#include "ui/document_commands.h"
#include "ui/field_bindings.h"
#include "ui/limit_spin_box.h"
#include "ui/open_editor.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

using namespace vrs;

namespace {

// An unchecked static_cast; callers pass only the model of a TfmSample document.
TSampleModel &Sample(TDeviceModel &model)
{
    return static_cast<TSampleModel &>(model);
}

// The sample's text as a one-cell list, edited through the document like
// the lists of the real windows.
class TTextCell : public QAbstractListModel {
public:
    explicit TTextCell(TDocument &document) : FDocument(document) {}

    // One row at the top level and none below it, so views see a flat one-cell list.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return Sample(FDocument.Model()).Text;
    }
    Qt::ItemFlags flags(const QModelIndex &) const override
    {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    // The change goes through TDocument::Change, so it becomes one step of the document's history
    // and marks it modified; dataChanged then makes the view repaint the cell.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        FDocument.Change([&value](TDeviceModel &m) { Sample(m).Text = value.toString(); });
        emit dataChanged(index, index);
        return true;
    }
    // An empty reset is enough: data reads the document on every call, so the view only has to
    // drop what it shows.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TDocument &FDocument;
};

// A document of one text cell and one number field.
class TfmSample : public TfmBaseMDI {
public:
    TfmSample() : TfmBaseMDI(dtZMT, QStringLiteral("Образец"), SampleFactory())
    {
        view = new QTreeView(Client());
        view->setModel(&cells);
        view->setItemDelegate(new TVTEditLink(100, view));
        seNumber = new TLimitSpinBox(Client());
        seNumber->setObjectName(QStringLiteral("seNumber"));
        seNumber->SetLimits(0, 100);
        auto *layout = new QVBoxLayout(Client());
        layout->addWidget(view);
        layout->addWidget(seNumber);
        // seNumber is tied to m.Number. ShowDocument comes last, after the widgets and the binding
        // exist.
        Fields().For<TSampleModel>().Number(seNumber, [](auto &m) -> auto & { return m.Number; });
        ShowDocument();
    }

    int shown = 0;
    // Initialised from the base class's Document(), which exists because the base is constructed
    // before any member.
    TTextCell cells{Document()};
    QTreeView *view;
    TLimitSpinBox *seNumber;

protected:
    void ShowModel() override
    {
        // Counts showings so tests can tell whether a load reached the view, and resets the cell
        // model so the view rereads the text.
        ++shown;
        cells.Reset();
    }
};

// A window with no model.
class TfmBare : public TfmBaseMDI {
public:
    TfmBare() : TfmBaseMDI(dtNone, QStringLiteral("Пусто"), nullptr) {}
};

class RecordingCommands : public DocumentCommands {
public:
    ScriptedPrompt user;
    QStringList calls;
    bool fail = false;

    // The override is const but hands out a mutable prompt, hence the const_cast of the member.
    Prompt &UserPrompt() const override { return const_cast<ScriptedPrompt &>(user); }
    void ReadInto(TfmBaseMDI &window) override { Record(QStringLiteral("read"), window); }
    void WriteFrom(TfmBaseMDI &window) override { Record(QStringLiteral("write"), window); }

private:
    // Logs verb and caption before throwing, so a failing command is still recorded.
    void Record(const QString &what, TfmBaseMDI &window)
    {
        calls << what + QLatin1Char(' ') + window.ShownCaption();
        if (fail)
            throw ECommandError(QStringLiteral("нет связи"));
    }
};

} // namespace

class TestBaseMdi : public QObject {
    Q_OBJECT

private slots:
    void loading_data();
    void loading();
    void bareWindowHasNoDocument();
    void buildCommitsPendingEdits();
    void loadDropsOpenEditor();
    void cellEditorLeftUnchanged();
    void topBar();
    void buttonsReachTheCommands_data();
    void buttonsReachTheCommands();
    void closingFreesTheRoot();
};

void TestBaseMdi::loading_data()
{
    QTest::addColumn<bool>("good");
    QTest::addRow("accepted: root kept, model shown") << true;
    QTest::addRow("refused: previous root kept, nothing shown") << false;
}

void TestBaseMdi::loading()
{
    QFETCH(bool, good);
    TfmSample doc;
    QString message;
    const TJsonValue first = SampleRoot(QStringLiteral("first"), 10);
    QVERIFY(doc.LoadJSON(first, &message));
    // After the first accepted load, shown is 2 and the spin box reads 10. Each later accepted
    // load adds one showing; a refused one adds none.
    QCOMPARE(doc.shown, 2);
    QCOMPARE(doc.seNumber->value(), 10);

    TJsonValue second = SampleRoot(QStringLiteral("second"));
    if (!good)
        second = TJsonValue::object();
    QCOMPARE(doc.LoadJSON(second, &message), good);
    QCOMPARE(*doc.LoadedRoot(), good ? second : first);
    QCOMPARE(doc.shown, good ? 3 : 2);
    QCOMPARE(doc.cells.index(0, 0).data().toString(), good ? QStringLiteral("second") : QStringLiteral("first"));
    // A load starts from a new document: what the root leaves out is not
    // the previous content's.
    QCOMPARE(doc.seNumber->value(), good ? 1 : 10);
    if (!good)
        QCOMPARE(message, QStringLiteral("нет sample"));
}

void TestBaseMdi::bareWindowHasNoDocument()
{
    TfmBare doc;
    QVERIFY(!doc.BuildJSON());
    QString message;
    QVERIFY(!doc.LoadJSON(SampleRoot(QString()), &message));
    QCOMPARE(message, QStringLiteral("Некорректная конфигурация"));
    QVERIFY(!doc.LoadedRoot());
}

void TestBaseMdi::buildCommitsPendingEdits()
{
    TfmSample doc;
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    // Typed, never left, without keyboard tracking: not yet a value.
    doc.seNumber->setKeyboardTracking(false);
    doc.seNumber->setFocus();
    QLineEdit *line = doc.seNumber->findChild<QLineEdit *>();
    line->selectAll();
    QTest::keyClicks(line, "42");
    doc.view->edit(doc.cells.index(0, 0));
    auto *editor = doc.view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("in cell"));

    // Watching the content leaves the open editor alone.
    QCOMPARE(doc.Content()->find(QStringLiteral("sample"))->find(QStringLiteral("text"))->string(),
             QStringLiteral("new"));
    // Reading Content() did not commit the cell editor, which is still open.
    QVERIFY(OpenEditorOf(*doc.view));
    // BuildJSON commits both pending edits, the cell's text and the spin box's 42, before writing
    // the root. It also closes the cell editor, whose removal the QTRY below waits for.
    const TJsonValue root = *doc.BuildJSON();
    const TJsonValue &body = *root.find(QStringLiteral("sample"));
    QCOMPARE(body.find(QStringLiteral("text"))->string(), QStringLiteral("in cell"));
    QCOMPARE(body.find(QStringLiteral("number"))->number(), 42.0);
    QTRY_VERIFY(!doc.view->viewport()->findChild<QLineEdit *>());
    QVERIFY(doc.IsModified());
}

void TestBaseMdi::loadDropsOpenEditor()
{
    TfmSample doc;
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    doc.view->edit(doc.cells.index(0, 0));
    QPointer<QLineEdit> editor = doc.view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("typed before the load"));
    QString message;
    // Loading discards the open editor without storing its text: the cell shows the loaded text
    // and the document stays unmodified.
    QVERIFY(doc.LoadJSON(SampleRoot(QStringLiteral("loaded")), &message));
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(doc.cells.index(0, 0).data().toString(), QStringLiteral("loaded"));
    QVERIFY(!doc.IsModified());
}

// An editor opened on a cell and left without a change stores nothing; a
// change is one step of the document.
void TestBaseMdi::cellEditorLeftUnchanged()
{
    TfmSample doc;
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    doc.view->edit(doc.cells.index(0, 0));
    QVERIFY(OpenEditorOf(*doc.view));
    // Committing an untouched editor adds no history step; after typing x, a commit adds exactly
    // one.
    doc.CommitPendingEdit();
    QCOMPARE(doc.Document().History().count(), 0);
    doc.view->edit(doc.cells.index(0, 0));
    auto *editor = qobject_cast<QLineEdit *>(OpenEditorOf(*doc.view));
    QVERIFY(editor);
    editor->setText(QStringLiteral("x"));
    doc.CommitPendingEdit();
    QCOMPARE(doc.Document().History().count(), 1);
    QVERIFY(doc.IsModified());
}

void TestBaseMdi::topBar()
{
    // The PLM window's "+" and "–" go to the left, in the order added.
    class TfmWithButtons : public TfmSample {
    public:
        TfmWithButtons()
        {
            AddTopButton(QStringLiteral("+"), QStringLiteral("btnAdd"));
            AddTopButton(QStringLiteral("–"), QStringLiteral("btnDel"));
        }
    } doc;
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    // Gives a named button's x position in window coordinates, or -1 when there is no such button,
    // which the first check catches for btnAdd.
    const auto x = [&doc](const char *name) {
        auto *button = doc.findChild<QPushButton *>(QLatin1String(name));
        return button ? button->mapTo(&doc, QPoint()).x() : -1;
    };
    QCOMPARE(doc.ReadButton()->text(), QStringLiteral("Прочитать"));
    QCOMPARE(doc.WriteButton()->text(), QStringLiteral("Записать"));
    QVERIFY(x("btnAdd") >= 0);
    // From the left come the added buttons in call order, then btnRead, then btnWrite.
    QVERIFY(x("btnAdd") < x("btnDel"));
    QVERIFY(x("btnDel") < x("btnRead"));
    QVERIFY(x("btnRead") < x("btnWrite"));
    QCOMPARE(doc.ShownCaption(), QStringLiteral("Образец"));
    QCOMPARE(doc.DocumentType(), dtZMT);
}

void TestBaseMdi::buttonsReachTheCommands_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addRow("done") << false;
    QTest::addRow("failed: one error box") << true;
}

void TestBaseMdi::buttonsReachTheCommands()
{
    QFETCH(bool, fail);
    TfmSample doc;
    RecordingCommands commands;
    commands.fail = fail;
    // With no commands set, the click does nothing and records nothing.
    doc.ReadButton()->click();
    QVERIFY(commands.calls.isEmpty());
    doc.SetDocumentCommands(&commands);
    doc.ReadButton()->click();
    doc.WriteButton()->click();
    QCOMPARE(commands.calls, QStringList({QStringLiteral("read Образец"), QStringLiteral("write Образец")}));
    // When the command throws, each click still reaches it and shows one error message, two in
    // all.
    QCOMPARE(commands.user.messages.size(), fail ? 2 : 0);
    if (fail)
        QCOMPARE(commands.user.shown[0].kind, Prompt::Kind::Error);
}

void TestBaseMdi::closingFreesTheRoot()
{
    // Created on the heap so closing can delete it; QPointer sees the deletion, which the QTRY
    // waits for because it need not happen inside close().
    auto *doc = new TfmSample;
    QPointer<TfmSample> watched(doc);
    QString message;
    QVERIFY(doc->LoadJSON(SampleRoot(QStringLiteral("x")), &message));
    QSignalSpy closed(doc, &TfmBaseMDI::DocClosed);
    doc->show();
    doc->close();
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(watched.isNull());
}

QTEST_MAIN(TestBaseMdi)
#include "tst_base_mdi.moc"
