// The log window on its own and as the programmer window's log button
// shows it; no device needed.
#include "fake_dialogs.h"
#include "support/scripted_prompt.h"

#include "programmer/gui/main_prog_frm.h"

#include "link/frame.h"
#include "link/log_sink.h"
#include "programmer/gui/log_form.h"
#include "programmer/prog_log.h"
#include "programmer/prog_settings.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vrs;

namespace {

// A log with a fixed clock and its window.
struct LogBench {
    TProgLog log;
    FakeDialogs dialogs;
    ScriptedPrompt prompt;
    // The members are constructed in declaration order, so the log, dialogs and prompt already
    // exist when the form's constructor receives them; the form must stay declared after them.
    TLogForm form;

    explicit LogBench(TProgSettings *settings)
        : log(settings), form(log, settings, &dialogs, &prompt)
    {
        // A fixed tick of 987 gives every line the same "[987] " prefix, so the expected texts
        // below can be written out in full.
        log.SetTickSource([] { return int32_t(987); });
    }
};

} // namespace

class TstLogForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void showsTheLogLines();
    void clearEmptiesTheWindow();
    void save_data();
    void save();
    void switchIsTheLogSetting();
    void readyFramesSwitch();
    void closingReleasesTheLogButton();

private:
    std::unique_ptr<TProgSettings> FSettings;
};

void TstLogForm::initTestCase()
{
    // One settings object serves every test in this class, so any setting a test changes carries
    // over into the next test unless it is reset.
    FSettings = std::make_unique<TProgSettings>(QDir::home().filePath(QStringLiteral("bprog.ini")));
}

void TstLogForm::init()
{
    // Logging is switched back on before each test, because switchIsTheLogSetting leaves it off.
    FSettings->MainForm().SetLog(true);
}

void TstLogForm::showsTheLogLines()
{
    LogBench b(FSettings.get());
    QCOMPARE(b.form.objectName(), QStringLiteral("LogForm"));
    QCOMPARE(b.form.windowTitle(), QStringLiteral("Лог"));
    QVERIFY(b.form.mmoLog->isReadOnly());
    QVERIFY(b.form.mmoLog->font().fixedPitch());
    b.log.WriteLog(QStringLiteral("Подключено"));
    b.log.WriteLog(QStringLiteral("Dev: 5A 00 "));
    // Lines logged while hidden are there when it is shown.
    QVERIFY(!b.form.isVisible());
    // QTRY_COMPARE keeps the event loop running while it retries, so lines that reach the editor
    // later still count. Lines are joined with "\n" with none after the last, and the trailing
    // space of "Dev: 5A 00 " is kept.
    QTRY_COMPARE(b.form.mmoLog->toPlainText(), QStringLiteral("[987] Подключено\n[987] Dev: 5A 00 "));
}

void TstLogForm::clearEmptiesTheWindow()
{
    LogBench b(FSettings.get());
    b.log.WriteLog(QStringLiteral("one"));
    // Text() is compared at once, with no waiting, and already holds the line that was just
    // written.
    QCOMPARE(b.form.Text(), QStringLiteral("[987] one"));
    b.log.WriteLog(QStringLiteral("pending"));
    // "pending" is in the log but may not have reached the editor yet. Clearing must empty the
    // log's lines and also drop any update that is still queued.
    QTest::mouseClick(b.form.btnClear, Qt::LeftButton);
    QVERIFY(b.log.Lines().isEmpty());
    // The wait lets any queued update run; the editor must still be empty afterwards, so the
    // pending line does not come back.
    QTest::qWait(100);
    QCOMPARE(b.form.mmoLog->toPlainText(), QString());
    b.log.WriteLog(QStringLiteral("two"));
    // After a clear, only lines logged later are kept.
    QCOMPARE(b.form.Text(), QStringLiteral("[987] two"));
}

void TstLogForm::save_data()
{
    QTest::addColumn<QString>("name");     // relative to a fresh folder; empty: cancelled
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("errorShown");
    QTest::addRow("saved") << QStringLiteral("log.txt") << true << false;
    QTest::addRow("cancelled") << QString() << false << false;
    // The path's parent folders do not exist, so writing fails and exactly one message is shown
    // through the prompt.
    QTest::addRow("folder missing") << QStringLiteral("no/such/folder/log.txt") << false << true;
}

void TstLogForm::save()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(bool, errorShown);
    QTemporaryDir folder;
    LogBench b(FSettings.get());
    b.log.WriteLog(QStringLiteral("Запуск: Чтение конфигурации..."));
    b.log.WriteLog(QStringLiteral("PC:  5A 01 "));
    // An empty name is what the fake save dialog returns for a cancel, and QFileInfo::exists on an
    // empty path is false, which matches the row's "written" value of false.
    const QString fileName = name.isEmpty() ? QString() : folder.filePath(name);
    b.dialogs.saveName = fileName;
    QTest::mouseClick(b.form.btnSave, Qt::LeftButton);
    // The save dialog is asked for a name exactly once in every row, including the cancelled one.
    QCOMPARE(b.dialogs.saveAsked, 1);
    QCOMPARE(QFileInfo::exists(fileName), written);
    QCOMPARE(b.prompt.messages.size(), errorShown ? 1 : 0);
    if (written) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Unlike Text(), the saved file ends every line with "\n", the last one included, and it
        // is read back in the local 8-bit encoding.
        QCOMPARE(QString::fromLocal8Bit(file.readAll()),
                 QStringLiteral("[987] Запуск: Чтение конфигурации...\n[987] PC:  5A 01 \n"));
    }
}

void TstLogForm::switchIsTheLogSetting()
{
    // Logging is turned off before the bench is built, so the check box takes its unchecked state
    // from the settings.
    FSettings->MainForm().SetLog(false);
    LogBench b(FSettings.get());
    QVERIFY(!b.form.chkDoLoggong->isChecked());
    // While the switch is off, this line is dropped and never shows up later.
    b.log.WriteLog(QStringLiteral("not kept"));
    // Clicking the check box writes the new state straight into the shared settings.
    QTest::mouseClick(b.form.chkDoLoggong, Qt::LeftButton);
    QVERIFY(FSettings->MainForm().Log());
    b.log.WriteLog(QStringLiteral("kept"));
    QCOMPARE(b.form.Text(), QStringLiteral("[987] kept"));
}

// Left out by default; the check box shows them again and is kept in the
// settings.
void TstLogForm::readyFramesSwitch()
{
    FSettings->MainForm().SetLog(true);
    FSettings->MainForm().SetLogReadyFrames(false);
    LogBench b(FSettings.get());
    QVERIFY(!b.form.chkReadyFrames->isChecked());
    // Each line below holds only the hex of kReadyFrame after a direction prefix, and both
    // directions are dropped while the switch is off.
    const QString ready = BytesToHex(kReadyFrame, sizeof kReadyFrame);
    b.log.WriteLog("Dev: " + ready);
    b.log.WriteLog("PC:  " + ready);
    QCOMPARE(b.form.Text(), QString());
    QTest::mouseClick(b.form.chkReadyFrames, Qt::LeftButton);
    QVERIFY(FSettings->MainForm().LogReadyFrames());
    b.log.WriteLog("Dev: " + ready);
    b.log.WriteLog("PC:  " + ready);
    QCOMPARE(b.form.Text(), "[987] Dev: " + ready + "\n[987] PC:  " + ready);
    // The default is restored here because the settings object outlives this test.
    FSettings->MainForm().SetLogReadyFrames(false);
}

void TstLogForm::closingReleasesTheLogButton()
{
    // This is the real programmer window in read mode with no document, used only for its log
    // button.
    TMainProgFrm window(dtZMT, pmReadConfig, {});
    window.show();
    TLogForm *form = window.LogForm();
    QVERIFY(!form->isVisible());
    QTest::mouseClick(window.btnLogView, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(window.btnLogView->isChecked());

    // Closing the form with its own button must also uncheck the window's log button, or the two
    // would fall out of step.
    QTest::mouseClick(form->btnClose, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(!window.btnLogView->isChecked());

    // Two clicks on the log button show the form and then hide it again.
    QTest::mouseClick(window.btnLogView, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QTest::mouseClick(window.btnLogView, Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(TstLogForm)
#include "tst_log_form.moc"
