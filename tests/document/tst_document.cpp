// The document apart from any window: one entry point for changes, the
// modified mark taken from the content, undo and redo, loads.
#include "document/document.h"
#include "support/sample_model.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace vrs;

namespace {

TSampleModel &Sample(TDeviceModel &model)
{
    return static_cast<TSampleModel &>(model);
}

const TSampleModel &Sample(const TDocument &document)
{
    return static_cast<const TSampleModel &>(document.Model());
}

void SetText(TDocument &document, const QString &text, const void *field = nullptr)
{
    document.Change([text](TDeviceModel &m) { Sample(m).Text = text; }, field);
}

using Edit = std::function<void(TDocument &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestDocument : public QObject {
    Q_OBJECT

private slots:
    void markFollowsTheContent_data();
    void markFollowsTheContent();
    void typingIsOneStepPerField();
    void changesWithinAChangeAreOneStep();
    void itemModelScope();
    void loadStartsFromANewModel();
    void loadIntoANewDocumentIsNoStep();
    void refusedLoadChangesNothing();
    void savedAndForgottenStates();
    void replaceIsAnnounced();
    void noModelNoDocument();
};

void TestDocument::markFollowsTheContent_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("marked");
    QTest::addRow("text") << Edit([](TDocument &d) { SetText(d, QStringLiteral("x")); }) << true;
    QTest::addRow("number") << Edit([](TDocument &d) {
        d.Change([](TDeviceModel &m) { Sample(m).Number = 7; });
    }) << true;
    // Undoable, but the file would not change: no mark.
    QTest::addRow("value the file does not keep") << Edit([](TDocument &d) {
        d.Change([](TDeviceModel &m) { Sample(m).NotKept = 9; });
    }) << false;
    QTest::addRow("edited and edited back") << Edit([](TDocument &d) {
        SetText(d, QStringLiteral("x"));
        SetText(d, QStringLiteral("new"));
    }) << false;
}

// Whatever the change, the mark says whether the file would differ; undo
// goes back to the saved content and clears it, redo brings both back.
void TestDocument::markFollowsTheContent()
{
    QFETCH(Edit, edit);
    QFETCH(bool, marked);
    TDocument document(SampleFactory());
    QSignalSpy flips(&document, &TDocument::ModifiedChanged);
    const TJsonValue saved = *document.Content();
    edit(document);
    QCOMPARE(document.IsModified(), marked);
    // The news follows the mark: what was said last is what it is now.
    QCOMPARE(flips.isEmpty() ? false : flips.last().at(0).toBool(), marked);
    const TJsonValue changed = *document.Content();
    QVERIFY(document.History().canUndo());
    while (document.History().canUndo())
        document.History().undo();
    QCOMPARE(*document.Content(), saved);
    QVERIFY(!document.IsModified());
    QCOMPARE(Sample(document).NotKept, 0);
    while (document.History().canRedo())
        document.History().redo();
    QCOMPARE(*document.Content(), changed);
    QCOMPARE(document.IsModified(), marked);
}

void TestDocument::typingIsOneStepPerField()
{
    TDocument document(SampleFactory());
    int title = 0, other = 0;
    for (const char *text : {"a", "ab", "abc"})
        SetText(document, QString::fromLatin1(text), &title);
    QCOMPARE(document.History().count(), 1);
    // Another field, then the first again: new steps.
    document.Change([](TDeviceModel &m) { Sample(m).Number = 5; }, &other);
    SetText(document, QStringLiteral("abcd"), &title);
    QCOMPARE(document.History().count(), 3);
    // Left, then typed into again.
    document.EndTyping();
    SetText(document, QStringLiteral("abcde"), &title);
    QCOMPARE(document.History().count(), 4);
    // A pause ends the step too.
    document.SetTypingPause(1);
    QTest::qWait(20);
    SetText(document, QStringLiteral("abcdef"), &title);
    QCOMPARE(document.History().count(), 5);
    document.History().setIndex(1);
    QCOMPARE(Sample(document).Text, QStringLiteral("abc"));
    QCOMPARE(Sample(document).Number, 1);
    // Typing after an undo starts a step of its own; the rest is gone.
    SetText(document, QStringLiteral("z"), &title);
    QCOMPARE(document.History().count(), 2);
    document.History().undo();
    QCOMPARE(Sample(document).Text, QStringLiteral("abc"));
}

void TestDocument::changesWithinAChangeAreOneStep()
{
    TDocument document(SampleFactory());
    document.Change([&document](TDeviceModel &m) {
        Sample(m).Number = 3;
        SetText(document, QStringLiteral("inner"));
    });
    QCOMPARE(document.History().count(), 1);
    document.History().undo();
    QCOMPARE(Sample(document).Text, QStringLiteral("new"));
    QCOMPARE(Sample(document).Number, 1);
}

// An item model runs its edits through the scope, as a list of a window
// does, and they become steps like any other.
void TestDocument::itemModelScope()
{
    TDocument document(SampleFactory());
    const EditScope scope = document.Scope();
    const int number = RunEdit(scope, [&document] {
        Sample(document.Model()).Number = 42;
        return Sample(document.Model()).Number;
    });
    QCOMPARE(number, 42);
    QVERIFY(document.IsModified());
    QCOMPARE(document.History().count(), 1);
    QCOMPARE(RunEdit(EditScope(), [] { return 5; }), 5);
}

// A file or device read opens the same way whatever the document held: a
// key it leaves out takes the new document's value, not the old content's.
void TestDocument::loadStartsFromANewModel()
{
    TDocument document(SampleFactory());
    document.Change([](TDeviceModel &m) {
        Sample(m).Text = QStringLiteral("A");
        Sample(m).Number = 5;
        Sample(m).NotKept = 9;
    });
    QSignalSpy changed(&document, &TDocument::ContentChanged);
    QString message;
    QVERIFY(document.Load(SampleRoot(QStringLiteral("B")), &message));
    QCOMPARE(Sample(document).Text, QStringLiteral("B"));
    QCOMPARE(Sample(document).Number, 1);
    QCOMPARE(Sample(document).NotKept, 0);
    TSampleModel expected;
    expected.Text = QStringLiteral("B");
    QCOMPARE(*document.Content(), expected.BuildJSON());
    QVERIFY(!document.IsModified());
    QCOMPARE(changed.size(), 1);
    // The load is a step: undone, the old content is back and differs from
    // what was loaded.
    document.History().undo();
    QCOMPARE(Sample(document).Text, QStringLiteral("A"));
    QCOMPARE(Sample(document).NotKept, 9);
    QVERIFY(document.IsModified());
    document.History().redo();
    QVERIFY(!document.IsModified());
}

void TestDocument::loadIntoANewDocumentIsNoStep()
{
    TDocument document(SampleFactory());
    QVERIFY(document.Load(SampleRoot(QStringLiteral("B"), 2), nullptr));
    QVERIFY(!document.History().canUndo());
    QVERIFY(!document.IsModified());
}

void TestDocument::refusedLoadChangesNothing()
{
    TDocument document(SampleFactory());
    SetText(document, QStringLiteral("kept"));
    QSignalSpy replaced(&document, &TDocument::AboutToReplace);
    QString message;
    QVERIFY(!document.Load(TJsonValue::object(), &message));
    QCOMPARE(message, QStringLiteral("нет sample"));
    QCOMPARE(Sample(document).Text, QStringLiteral("kept"));
    QCOMPARE(document.History().count(), 1);
    QVERIFY(document.IsModified());
    QVERIFY(replaced.isEmpty());
}

void TestDocument::savedAndForgottenStates()
{
    TDocument document(SampleFactory());
    int field = 0;
    SetText(document, QStringLiteral("a"), &field);
    document.MarkSaved();
    QVERIFY(!document.IsModified());
    // Typing on after the save is a step of its own: undo comes back to
    // exactly what was saved.
    SetText(document, QStringLiteral("ab"), &field);
    QVERIFY(document.IsModified());
    document.History().undo();
    QVERIFY(!document.IsModified());
    document.History().undo();
    QVERIFY(document.IsModified());

    // Work restored from elsewhere: no file holds it, whatever it is.
    document.ForgetSavedState();
    QVERIFY(document.IsModified());
    document.History().redo();
    QVERIFY(document.IsModified());
    document.MarkSaved();
    QVERIFY(!document.IsModified());
}

void TestDocument::replaceIsAnnounced()
{
    TDocument document(SampleFactory());
    SetText(document, QStringLiteral("x"));
    QStringList order;
    connect(&document, &TDocument::AboutToReplace, this, [&] { order << "about"; });
    connect(&document, &TDocument::Replaced, this,
            [&] { order << QStringLiteral("replaced ") + Sample(document).Text; });
    connect(&document, &TDocument::ContentChanged, this, [&] { order << "changed"; });
    document.History().undo();
    QCOMPARE(order, QStringList({"about", "replaced new", "changed"}));
    order.clear();
    SetText(document, QStringLiteral("y"));
    QCOMPARE(order, QStringList({"changed"}));
}

void TestDocument::noModelNoDocument()
{
    TDocument document(nullptr);
    QVERIFY(!document.HasModel());
    QVERIFY(!document.Content());
    QString message;
    QVERIFY(!document.Load(SampleRoot(QStringLiteral("x")), &message));
    QCOMPARE(message, QStringLiteral("Некорректная конфигурация"));
    document.ForgetSavedState();
    QVERIFY(!document.IsModified());
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
