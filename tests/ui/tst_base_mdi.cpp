#include "support/scripted_prompt.h"
#include "ui/base_mdi.h"
#include "ui/cell_delegates.h"
#include "ui/core/command_guard.h"
#include "ui/document_commands.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using namespace vrs;

namespace {

// A document of one text cell and one text field.  The field, like the
// edits of the real windows, reaches the model only when it is left.
class TfmSample : public TfmBaseMDI {
public:
    TfmSample() : TfmBaseMDI(dtNTRV, QStringLiteral("Образец"))
    {
        cells.setData(cells.index(0, 0), QStringLiteral("cell"));
        view = new QTreeView(Client());
        view->setModel(&cells);
        view->setItemDelegate(new TVTEditLink(100, view));
        edField = new QLineEdit(Client());
        edField->setObjectName(QStringLiteral("edField"));
        auto *layout = new QVBoxLayout(Client());
        layout->addWidget(view);
        layout->addWidget(edField);
    }

    QString field = QStringLiteral("field");
    int shown = 0;
    QStandardItemModel cells{1, 1};
    QTreeView *view;
    QLineEdit *edField;

protected:
    std::optional<JsonValue> BuildDocument() const override
    {
        JsonValue body = JsonValue::object();
        body.add(QStringLiteral("cell"), cells.index(0, 0).data().toString());
        body.add(QStringLiteral("field"), field);
        JsonValue root = JsonValue::object();
        root.add(QStringLiteral("doc"), body);
        return root;
    }
    bool LoadDocument(const JsonValue &root, QString *message) override
    {
        const JsonValue *body = root.find(QStringLiteral("doc"));
        if (!body) {
            *message = QStringLiteral("нет doc");
            return false;
        }
        field = body->find(QStringLiteral("field"))->string();
        return true;
    }
    void ShowModel() override { ++shown; }
    void CommitEdits() override { field = edField->text(); }
};

// A window that only has the base's hooks.
class TfmBare : public TfmBaseMDI {
public:
    TfmBare() : TfmBaseMDI(dtNone, QStringLiteral("Пусто")) {}
};

JsonValue Root(const char *key, const QString &field)
{
    JsonValue body = JsonValue::object();
    body.add(QStringLiteral("field"), field);
    JsonValue root = JsonValue::object();
    root.add(QString::fromLatin1(key), body);
    return root;
}

class RecordingCommands : public DocumentCommands {
public:
    ScriptedPrompt user;
    QStringList calls;
    bool fail = false;

    Prompt &prompt() const override { return const_cast<ScriptedPrompt &>(user); }
    void ReadInto(TfmBaseMDI &window) override { Record(QStringLiteral("read"), window); }
    void WriteFrom(TfmBaseMDI &window) override { Record(QStringLiteral("write"), window); }

private:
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
    const JsonValue first = Root("doc", QStringLiteral("first"));
    QVERIFY(doc.LoadJSON(first, &message));
    QCOMPARE(doc.shown, 1);

    const JsonValue second = Root(good ? "doc" : "other", QStringLiteral("second"));
    QCOMPARE(doc.LoadJSON(second, &message), good);
    QCOMPARE(*doc.LoadedRoot(), good ? second : first);
    QCOMPARE(doc.shown, good ? 2 : 1);
    QCOMPARE(doc.field, good ? QStringLiteral("second") : QStringLiteral("first"));
    if (!good)
        QCOMPARE(message, QStringLiteral("нет doc"));
}

void TestBaseMdi::bareWindowHasNoDocument()
{
    TfmBare doc;
    QVERIFY(!doc.BuildJSON());
    QString message;
    QVERIFY(!doc.LoadJSON(Root("doc", QString()), &message));
    QCOMPARE(message, QStringLiteral("Некорректная конфигурация"));
    QVERIFY(!doc.LoadedRoot());
}

void TestBaseMdi::buildCommitsPendingEdits()
{
    TfmSample doc;
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    doc.edField->setText(QStringLiteral("typed"));
    doc.view->edit(doc.cells.index(0, 0));
    auto *editor = doc.view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("in cell"));

    const JsonValue root = *doc.BuildJSON();
    const JsonValue &body = *root.find(QStringLiteral("doc"));
    QCOMPARE(body.find(QStringLiteral("cell"))->string(), QStringLiteral("in cell"));
    QCOMPARE(body.find(QStringLiteral("field"))->string(), QStringLiteral("typed"));
    QTRY_VERIFY(!doc.view->viewport()->findChild<QLineEdit *>());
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
    QVERIFY(doc.LoadJSON(Root("doc", QStringLiteral("loaded")), &message));
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(doc.cells.index(0, 0).data().toString(), QStringLiteral("cell"));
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
    const auto x = [&doc](const char *name) {
        auto *button = doc.findChild<QPushButton *>(QLatin1String(name));
        return button ? button->mapTo(&doc, QPoint()).x() : -1;
    };
    QCOMPARE(doc.ReadButton()->text(), QStringLiteral("Прочитать"));
    QCOMPARE(doc.WriteButton()->text(), QStringLiteral("Записать"));
    QVERIFY(x("btnAdd") >= 0);
    QVERIFY(x("btnAdd") < x("btnDel"));
    QVERIFY(x("btnDel") < x("btnRead"));
    QVERIFY(x("btnRead") < x("btnWrite"));
    QCOMPARE(doc.ShownCaption(), QStringLiteral("Образец"));
    QCOMPARE(doc.DocumentType(), dtNTRV);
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
    doc.ReadButton()->click();
    QVERIFY(commands.calls.isEmpty());
    doc.SetDocumentCommands(&commands);
    doc.ReadButton()->click();
    doc.WriteButton()->click();
    QCOMPARE(commands.calls, QStringList({QStringLiteral("read Образец"), QStringLiteral("write Образец")}));
    QCOMPARE(commands.user.messages.size(), fail ? 2 : 0);
    if (fail)
        QCOMPARE(commands.user.shown[0].kind, Prompt::Kind::Error);
}

void TestBaseMdi::closingFreesTheRoot()
{
    auto *doc = new TfmSample;
    QPointer<TfmSample> watched(doc);
    QString message;
    QVERIFY(doc->LoadJSON(Root("doc", QStringLiteral("x")), &message));
    QSignalSpy closed(doc, &TfmBaseMDI::DocClosed);
    doc->show();
    doc->close();
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(watched.isNull());
}

QTEST_MAIN(TestBaseMdi)
#include "tst_base_mdi.moc"
