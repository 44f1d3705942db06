#include "ui/base_mdi.h"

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
#include <QtTest>

using namespace vrs;

namespace {

// A document type as a later one will be written: controls, a list and the
// model hooks, and nothing about changes, names or keys.
class TfmPlain : public TfmBaseMDI {
public:
    TfmPlain() : TfmBaseMDI(dtNTRV, QStringLiteral("Простой"))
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
        vtCells->setEditTriggers(QAbstractItemView::DoubleClicked);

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
    }

    QLineEdit *edTitle;
    QSpinBox *sePort;
    QLineEdit *edMask;
    QToolButton *btnRandom;
    QStandardItemModel cells{0, 2};
    QTableView *vtCells;
    QString title;

protected:
    std::optional<JsonValue> BuildDocument() const override
    {
        JsonValue root = JsonValue::object();
        root.add(QStringLiteral("plain"), title);
        return root;
    }
    bool LoadDocument(const JsonValue &root, QString *message) override
    {
        const JsonValue *value = root.find(QStringLiteral("plain"));
        if (!value || !value->isString()) {
            *message = QStringLiteral("нет plain");
            return false;
        }
        title = value->string();
        return true;
    }
    // Fills the controls as every window does: through their setters, which
    // send the same signals as the user's changes.
    void ShowModel() override
    {
        edTitle->setText(title);
        sePort->setValue(sePort->value() + 1);
        cells.setData(cells.index(0, 1), title);
    }
};

JsonValue Root(const QString &title)
{
    JsonValue root = JsonValue::object();
    root.add(QStringLiteral("plain"), title);
    return root;
}

} // namespace

class TestDocumentState : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        doc = new TfmPlain;
        doc->show();
        QVERIFY(QTest::qWaitForWindowExposed(doc));
    }
    void cleanup()
    {
        delete doc;
        doc = nullptr;
    }

    void modifiedByTheUserOnly()
    {
        QVERIFY(!doc->IsModified());
        QVERIFY(doc->LoadJSON(Root(QStringLiteral("загружено")), nullptr));
        QVERIFY2(!doc->IsModified(), "showing a loaded model is no change");

        QTest::keyClicks(doc->edTitle, "x");
        QVERIFY(doc->IsModified());
        QCOMPARE(doc->ShownCaption(), QStringLiteral("Простой*"));
        QVERIFY(doc->LoadJSON(Root(QStringLiteral("снова")), nullptr));
        QVERIFY(!doc->IsModified());

        doc->cells.setData(doc->cells.index(1, 1), 5);
        QVERIFY(doc->IsModified());
        // A refused load changes nothing, the mark included.
        QString message;
        QVERIFY(!doc->LoadJSON(JsonValue::object(), &message));
        QVERIFY(doc->IsModified());
    }

    void fileNameInCaption()
    {
        QCOMPARE(doc->windowTitle(), QStringLiteral("Простой[*]"));
        doc->SetFileName(QStringLiteral("/data/obj/перекрёсток.vr5"));
        QCOMPARE(doc->ShownCaption(), QStringLiteral("перекрёсток.vr5"));
        doc->SetModified(true);
        QCOMPARE(doc->ShownCaption(), QStringLiteral("перекрёсток.vr5*"));
        doc->SetFileName(QString());
        QCOMPARE(doc->ShownCaption(), QStringLiteral("Простой*"));
    }

    void closingAsksTheGuard_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closed");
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
        doc->setAttribute(Qt::WA_DeleteOnClose, false);
        doc->SetModified(modified);
        int questions = 0;
        doc->SetChangesGuard([&](TfmBaseMDI &) {
            ++questions;
            return allowed;
        });
        QSignalSpy closing(doc, &TfmBaseMDI::DocClosed);
        QCOMPARE(doc->close(), closed);
        QCOMPARE(questions, asked);
        QCOMPARE(closing.size(), closed ? 1 : 0);
    }

    void controlsNamed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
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
        doc->vtCells->setCurrentIndex(doc->cells.index(1, 0));
        QTest::keyClick(doc->vtCells, Qt::Key(key));
        QVERIFY2(doc->vtCells->indexWidget(doc->cells.index(1, 1)),
                 "the row's editable cell opens");
    }

private:
    TfmPlain *doc = nullptr;
};

QTEST_MAIN(TestDocumentState)
#include "tst_document_state.moc"
