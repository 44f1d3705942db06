// The programmer window over the simulated device: the buttons a user
// presses, what the window shows, and what reaches the device.
#include "firmware_builder.h"
#include "progwin_bench.h"
#include "unprivileged.h"

#include "config/json.h"
#include "devices/zmt/zmt_model.h"
#include "programmer/backup_store.h"
#include "programmer/config_image.h"
#include "programmer/gui/log_form.h"
#include "programmer/gui/programmer_window_launcher.h"
#include "programmer/port_list.h"
#include "programmer/prog_settings.h"
#include "transport/port_open_failure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vrs;
using devsim::TDeviceOptions;

namespace {

// This builds a ZMT document as compact JSON from a model with a name and two ids. The write test
// uses it as the document to write and slices its single member out of the text.
QByteArray ZmtDocument()
{
    TZmtModel model;
    model.SetName(QStringLiteral("Счётчик 7"));
    model.SetOwnId(0x1234);
    model.SetAppId(0x42);
    return PrintCompact(model.BuildJSON());
}

} // namespace

class TstProgrammerWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void writeThenReadThroughTheLauncher();
    void crcMismatchOnRead_data();
    void crcMismatchOnRead();
    void flashingThroughTheOpenDialog();
    void firmwareFileNotFlashed_data();
    void firmwareFileNotFlashed();
    void loaderRetryWhenPacketSizeIsNotAnswered();
    void logFollowsItsSwitch();
    void closingWhileConnectedLetsThePortGo();
    void portWithoutPermissionSaysWhatToDo();
    void closingDuringAWriteAsks_data();
    void closingDuringAWriteAsks();
    void unpluggedDeviceDuringAFlash();
    void enablingFollowsTheConnection_data();
    void enablingFollowsTheConnection();
    void windowPerMode_data();
    void windowPerMode();
    void progressShowsBytesThenDone();
    void cancelButtonStopsAWrite();
    void restoreModeOffersTheDevicesBackups();

private:
    std::unique_ptr<TProgSettings> FSettings;
};

void TstProgrammerWindow::initTestCase()
{
    // The run's settings object, in the private home of the test.
    FSettings = std::make_unique<TProgSettings>(QDir::home().filePath(QStringLiteral("bprog.ini")));
    // Building the settings object makes it the instance that the programmer windows read.
    QCOMPARE(TProgSettings::Instance(), FSettings.get());
}

void TstProgrammerWindow::init()
{
    // Each test starts with logging on and no remembered folder, since the settings object is
    // shared by the whole run.
    FSettings->MainForm().SetLog(true);
    FSettings->MainForm().SetLastDir(QString());
}

void TstProgrammerWindow::writeThenReadThroughTheLauncher()
{
    // The device already holds both members; writing a ZMT document must replace "whmeter" and
    // keep "asudd".
    ListedDevice dev(WithConfig(R"({"asudd":{"a":1},"whmeter":{"old":true}})"));
    const QByteArray document = ZmtDocument();

    TProgrammerWindowLauncher launcher;
    LauncherUser writer;
    writer.Attach(launcher);
    // A write returns no data; only a read returns text.
    QCOMPARE(launcher.Run(dtZMT, pmWriteConfig, document), std::nullopt);
    QVERIFY(writer.jobEnded);
    QVERIFY(writer.prompt.questions.isEmpty());
    // The last line also says where the set the device held was kept.
    QVERIFY(writer.statuses.filter(QStringLiteral("Готово: Верификация конфигурации. Резервная копия прежней "
                                                  "конфигурации: ")).size() == 1);
    // This takes the text after the first ':' and drops the final '}'. For example,
    // {"whmeter":{"name":...}} becomes {"name":...}, the member's value.
    const QByteArray member = document.mid(document.indexOf(':') + 1).chopped(1);
    // The expected set keeps "asudd" first and puts the written value in place of the old
    // "whmeter" value.
    const QString expected = QStringLiteral(R"({"asudd":{"a":1},"whmeter":)") + QString::fromUtf8(member) + u'}';
    QCOMPARE(dev.StoredText(), expected);

    LauncherUser reader;
    reader.Attach(launcher);
    // The same launcher runs a second job with a fresh recorder, so each job's flags are checked
    // on their own.
    const std::optional<QByteArray> read = launcher.Run(dtZMT, pmReadConfig, {});
    QVERIFY(read.has_value());
    QCOMPARE(QString::fromUtf8(*read), expected);
    // A good read closes the window by itself.
    QVERIFY(!reader.closedByUser);
}

void TstProgrammerWindow::crcMismatchOnRead_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addRow("no: nothing comes back") << false;
    QTest::addRow("yes: the text comes back") << true;
}

void TstProgrammerWindow::crcMismatchOnRead()
{
    QFETCH(bool, answer);
    const QByteArray stored = R"({"whmeter":{"id":5}})";
    // With false, the stored set fails its checksum on read, which triggers the question checked
    // below.
    ListedDevice dev(WithConfig(stored, false));
    TProgrammerWindowLauncher launcher;
    LauncherUser user;
    // The single queued answer decides whether the read goes on despite the mismatch.
    user.prompt.answers = {answer};
    user.Attach(launcher);
    const std::optional<QByteArray> read = launcher.Run(dtZMT, pmReadConfig, {});
    QCOMPARE(user.prompt.questions,
             QStringList{QStringLiteral("Контрольная сумма файла конфигурации не воспадает!\r\nПродолжить")});
    // "Yes" returns the stored text unchanged; "no" returns nothing and counts as the user closing
    // the window.
    QCOMPARE(read, answer ? std::optional<QByteArray>(stored) : std::nullopt);
    QCOMPARE(user.closedByUser, !answer);
}

void TstProgrammerWindow::flashingThroughTheOpenDialog()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FirmwareBuilder fw;
    const QByteArray data(2500, 'F');
    // One block of 2500 'F' bytes carries its own checksum, and a single execution address follows
    // it.
    fw.blocks.push_back({0x08004000, data, FirmwareBuilder::BlockChecksum(data)});
    fw.executions = {0x08004100};
    const QString fileName = folder.filePath(QStringLiteral("image.vff"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fw.Build());
    file.close();

    // The open dialog must start in the remembered folder; after a file is chosen, the remembered
    // folder becomes that file's folder, with a trailing '/'.
    FSettings->MainForm().SetLastDir(QStringLiteral("/srv/firmware/"));
    Bench b(TDeviceOptions(), dtNone, pmFirmware);
    b.dialogs.firmwareName = fileName;
    QVERIFY(b.Connect());
    // The spy counts value changes of the progress bar during the flash.
    QSignalSpy progress(b.window->pbMain, &QProgressBar::valueChanged);
    QVERIFY(b.RunCommand());

    QCOMPARE(b.dialogs.initialFolders, QStringList{QStringLiteral("/srv/firmware/")});
    QCOMPARE(FSettings->MainForm().LastDir(), folder.path() + u'/');
    // The device's firmware at the block's address must equal the data byte for byte, and its
    // execution point must be the address given.
    QCOMPARE(b.device->State().Firmware().Read(0x08004000, uint32_t(data.size())), data);
    QCOMPARE(b.device->State().ExecutionPoint().value_or(0), 0x08004100u);
    QCOMPARE(b.window->statMain->currentMessage(), QStringLiteral("Прошивка успешно записана."));
    QVERIFY(progress.size() > 1);
    QVERIFY(b.prompt.messages.isEmpty());
    QVERIFY(b.window->btnCommand->isEnabled());
}

void TstProgrammerWindow::firmwareFileNotFlashed_data()
{
    // When the content is empty, no file name is set, so the fake dialog returns none and acts as
    // a cancel.
    QTest::addColumn<QByteArray>("content");  // empty: the dialog is cancelled
    QTest::addColumn<QString>("message");
    QTest::addRow("dialog cancelled") << QByteArray() << QString();
    QTest::addRow("damaged file") << QByteArray(40, '\x01')
                                  << QStringLiteral("Файл поврежден или не является файлом прошивки: file CRC error.");
}

void TstProgrammerWindow::firmwareFileNotFlashed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir folder;
    Bench b(TDeviceOptions(), dtNone, pmFirmware);
    if (!content.isEmpty()) {
        b.dialogs.firmwareName = folder.filePath(QStringLiteral("bad.vff"));
        QFile file(b.dialogs.firmwareName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(b.Connect());
    const QString before = b.window->statMain->currentMessage();
    // The command is clicked directly and followed by a fixed wait, because no job starts to wait
    // for.
    QTest::mouseClick(b.window->btnCommand, Qt::LeftButton);
    QTest::qWait(150);

    // In both rows the dialog was opened exactly once.
    QCOMPARE(b.dialogs.initialFolders.size(), 1);
    if (message.isEmpty()) {
        QVERIFY(b.prompt.messages.isEmpty());
        QCOMPARE(b.window->statMain->currentMessage(), before);
        // A cancel leaves the remembered folder as init set it, empty.
        QCOMPARE(FSettings->MainForm().LastDir(), QString());
    } else {
        QCOMPARE(b.prompt.messages, QStringList{message});
        QCOMPARE(b.window->statMain->currentMessage(), message);
    }
    // In neither row does a request with code 1 reach the device, and no execution point is set.
    QVERIFY(!b.AnsweredCodes().contains(1));
    QVERIFY(!b.device->State().ExecutionPoint().has_value());
}

void TstProgrammerWindow::loaderRetryWhenPacketSizeIsNotAnswered()
{
    TDeviceOptions options;
    // With no packet size configured, the simulated device leaves that request unanswered, so
    // connecting keeps retrying.
    options.packetSize.reset();
    Bench b(options, dtNone, pmFirmware);
    QStringList shown;
    connect(b.window->statMain, &QStatusBar::messageChanged, this, [&](const QString &t) { shown << t; });
    QTest::mouseClick(b.window->btnConnect, Qt::LeftButton);
    // The retry message is waited for for up to ten seconds, and one of the messages shown must
    // say the connection failed.
    QVERIFY(QTest::qWaitFor([&] { return shown.contains(QStringLiteral("Enable writting")); }, 10000));
    QVERIFY(std::any_of(shown.begin(), shown.end(), [](const QString &t) {
        return t.startsWith(QStringLiteral("Подключиться не удалось. Возможно устройство не в режиме загрузчика. "));
    }));
    // The command stays disabled, and the failed attempts raise no message box.
    QVERIFY(!b.window->btnCommand->isEnabled());
    QVERIFY(b.prompt.messages.isEmpty());
    // The engineer can still end the retries.
    QVERIFY(QTest::qWaitFor([&] { return b.window->btnDisconnect->isEnabled(); }, 5000));
    QTest::mouseClick(b.window->btnDisconnect, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return b.ctl().LinkState() == lsDisconnected; }, 2000));
    shown.clear();
    // After the disconnect, 300 ms pass with no further retry message, so the retries have
    // stopped.
    QTest::qWait(300);
    QVERIFY(!shown.contains(QStringLiteral("Enable writting")));
}

void TstProgrammerWindow::logFollowsItsSwitch()
{
    Bench b(TDeviceOptions(), dtZMT, pmWriteConfig, R"({"whmeter":{}})");
    TLogForm *form = b.window->LogForm();
    QVERIFY(form->chkDoLoggong->isChecked());
    QVERIFY(b.Connect());
    // QTRY_VERIFY is needed because log lines reach the form through the event loop; the port path
    // appears quoted.
    QTRY_VERIFY(form->Text().contains(QStringLiteral("] Подключено к \"%1\".").arg(b.device->PortPath())));
    const QString logged = form->Text();
    QVERIFY(logged.contains(QStringLiteral("] Dev: ")));
    QVERIFY(logged.contains(QStringLiteral("] PC:  ")));

    // With logging off, a whole disconnect adds nothing to the log.
    QTest::mouseClick(form->chkDoLoggong, Qt::LeftButton);
    QVERIFY(!FSettings->MainForm().Log());
    QTest::mouseClick(b.window->btnDisconnect, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return b.window->btnConnect->isEnabled(); }, 5000));
    QCOMPARE(b.window->statMain->currentMessage(), QStringLiteral("Отключено."));
    QTest::qWait(100);
    // The short wait lets any late lines arrive; the text must still equal what was logged before.
    QCOMPARE(form->Text(), logged);

    QTest::mouseClick(form->chkDoLoggong, Qt::LeftButton);
    QVERIFY(FSettings->MainForm().Log());
    QVERIFY(b.Connect());
    // With logging on again, the new text is appended after the old text, which is kept.
    QTRY_VERIFY(form->Text().size() > logged.size());
    QVERIFY(form->Text().mid(logged.size()).contains(QStringLiteral("] Подключение...")));
}

void TstProgrammerWindow::closingWhileConnectedLetsThePortGo()
{
    Bench b(TDeviceOptions(), dtZMT, pmReadConfig);
    // The device keeps its own descriptor of the terminal.
    const int idle = OpenDescriptors(b.device->PortPath());
    // Connecting opens the terminal, so the count rises above the idle baseline.
    QVERIFY(b.Connect());
    QVERIFY(OpenDescriptors(b.device->PortPath()) > idle);
    QTest::mouseClick(b.window->btnLogView, Qt::LeftButton);
    QVERIFY(b.window->LogForm()->isVisible());

    // With no job running, close() succeeds without asking. It disconnects, hides the log form
    // too, and brings the descriptor count back to the baseline.
    QVERIFY(b.window->close());
    QVERIFY(!b.window->isVisible());
    QVERIFY(!b.window->LogForm()->isVisible());
    QCOMPARE(b.ctl().LinkState(), lsDisconnected);
    QCOMPARE(OpenDescriptors(b.device->PortPath()), idle);
    // No request reaches the device after the close, which shows the link really stopped.
    const qsizetype requests = b.device->Commands().size();
    QTest::qWait(300);
    QCOMPARE(b.device->Commands().size(), requests);
    QVERIFY(b.prompt.questions.isEmpty());
}

void TstProgrammerWindow::portWithoutPermissionSaysWhatToDo()
{
    Bench b(TDeviceOptions(), dtZMT, pmReadConfig);
    // Access to the terminal is taken away for the test; if the process cannot do that, the test
    // is skipped.
    NoAccessTo denied(b.device->PortPath());
    if (!denied.IsValid())
        QSKIP("this process cannot give up its access to the terminal");
    QSignalSpy failed(&b.ctl(), &TProgrammerController::ConnectFailed);
    QTest::mouseClick(b.window->btnConnect, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
    // What the user is left looking at, not only a passing line of the log.
    const QString shown = b.window->statMain->currentMessage();
    QCOMPARE(b.window->statMain->toolTip(), shown);
    // The status line and its tooltip must name the missing right, the dialout group and the
    // adapter's udev rule text.
    for (const QString &text : {QStringLiteral("Нет прав на доступ к порту"),
                                QStringLiteral("dialout"), QString::fromLatin1(kAdapterUdevRule)})
        QVERIFY2(shown.contains(text), qPrintable(shown));
    QVERIFY(b.window->btnConnect->isEnabled());
    // The device received no command at all, and Connect is enabled again for another try.
    QVERIFY(b.device->Commands().isEmpty());
}

void TstProgrammerWindow::closingDuringAWriteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addRow("no: the write goes on") << false;
    QTest::addRow("yes: the window closes") << true;
}

void TstProgrammerWindow::closingDuringAWriteAsks()
{
    QFETCH(bool, answer);
    // A slow line and a large stored set keep the job running for a while.
    TDeviceOptions options = WithConfig("{\"asudd\":{\"pad\":\"" + QByteArray(12000, 'x') + "\"}}");
    // The slow baud rate and the 12000-byte pad stretch the write long enough to close the window
    // while the job runs.
    options.baud = 57600;
    Bench b(options, dtZMT, pmWriteConfig, R"({"whmeter":{"id":3}})");
    b.prompt.answers = {answer};
    // The descriptor baseline is taken before connecting, so a "yes" close can be shown to release
    // the port.
    const int idle = OpenDescriptors(b.device->PortPath());
    QVERIFY(b.Connect());
    QSignalSpy finished(&b.ctl(), &TProgrammerController::JobFinished);
    QTest::mouseClick(b.window->btnCommand, Qt::LeftButton);
    // Closing waits until the progress bar has moved, so the job is surely running.
    QVERIFY(QTest::qWaitFor([&] { return b.window->pbMain->value() > 0; }, 10000));

    b.window->close();
    QCOMPARE(b.prompt.questions.size(), 1);
    // "Yes" closes and disconnects at once; "no" keeps the window open while the write goes on.
    QCOMPARE(b.window->isVisible(), !answer);
    if (answer) {
        QCOMPARE(b.ctl().LinkState(), lsDisconnected);
        QCOMPARE(OpenDescriptors(b.device->PortPath()), idle);
        // The job was cut off before any request with code 7 was answered.
        QVERIFY(!b.AnsweredCodes().contains(7));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
        // The job finished with success, and the stored text ends with the written member placed
        // after the padded "asudd".
        QVERIFY(finished.first().first().toBool());
        QVERIFY(b.StoredText().endsWith(QStringLiteral(",\"whmeter\":{\"id\":3}}")));
    }
}

namespace {
// The stages are listed in the order a session goes through them; the test compares them with >=
// and relies on that order.
enum Stage { NoPort, PortFound, SetUp, JobRunning, Disconnected };
}

// The device goes away while it is being flashed: an error box says the
// firmware was not written, the window shows no connection and its port
// list no longer offers the dead port.
void TstProgrammerWindow::unpluggedDeviceDuringAFlash()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FirmwareBuilder fw;
    // A single block of 6000 bytes is given checksum 0.
    fw.blocks.push_back({0x08004000, QByteArray(6000, 'F'), 0});
    const QString fileName = folder.filePath(QStringLiteral("image.vff"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fw.Build());
    file.close();

    TDeviceOptions options;
    options.baud = 10417;   // slow enough to be caught in the middle
    Bench b(options, dtNone, pmFirmware);
    b.dialogs.firmwareName = fileName;
    QVERIFY(b.Connect());
    bool unplugged = false;
    // On the first handled request with code 1, the device is removed from the port list and
    // destroyed. This runs through a zero timer, so the device is not destroyed from inside its
    // own signal.
    connect(b.device.get(), &devsim::TSimDevice::RequestHandled, this, [&](const devsim::TCommandRecord &r) {
        if (r.code == 1 && !unplugged) {
            unplugged = true;
            QTimer::singleShot(0, this, [&] {
                b.entry.Remove();
                b.device.reset();
            });
        }
    });
    // The command fails, and exactly one error box reports that the firmware was not written.
    QVERIFY(!b.RunCommand());
    QTRY_COMPARE(b.prompt.messages.size(), 1);
    QVERIFY2(b.prompt.messages.first().startsWith(QStringLiteral("Прошивка не записана.")),
             qPrintable(b.prompt.messages.first()));
    QVERIFY(!b.window->btnDisconnect->isEnabled());
    QVERIFY(!b.window->btnCommand->isEnabled());
    // The dead port is gone from the list, and the list stays enabled so another port can be
    // chosen.
    QCOMPARE(b.window->cbbPort->count(), 0);
    QVERIFY(b.window->cbbPort->isEnabled());
}

void TstProgrammerWindow::enablingFollowsTheConnection_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("command");
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("portList");
    QTest::addRow("no port found") << int(NoPort) << false << false << false << true << true;
    QTest::addRow("port found") << int(PortFound) << true << false << false << true << true;
    // After setup, Connect and the port list are disabled, while Disconnect, the command and the
    // page are enabled.
    QTest::addRow("set up") << int(SetUp) << false << true << true << true << false;
    // While a job runs, only Disconnect stays enabled.
    QTest::addRow("job running") << int(JobRunning) << false << true << false << false << false;
    QTest::addRow("disconnected") << int(Disconnected) << true << false << false << true << true;
}

void TstProgrammerWindow::enablingFollowsTheConnection()
{
    QFETCH(int, stage);
    // The 8000-byte stored set and the slow line keep the job running long enough to catch the
    // JobRunning stage.
    TDeviceOptions options = WithConfig("{\"asudd\":\"" + QByteArray(8000, 'y') + "\"}");
    options.baud = 57600;
    // The last argument lists the device's port only when the stage is not NoPort.
    Bench b(options, dtPLM, pmWriteConfig, R"({"asudd":{}})", stage != NoPort);
    TMainProgFrm &w = *b.window;
    if (stage == NoPort) {
        QCOMPARE(w.cbbPort->count(), 0);
        // With no port listed, the status line shows the no-ports text.
        QCOMPARE(w.statMain->currentMessage(), QString::fromUtf8(kNoPortsText));
    } else {
        // Shown with its description, so it is not taken for an adapter;
        // opened by its path.
        QCOMPARE(w.cbbPort->currentText(), b.device->PortPath() + QStringLiteral(" (VRS-5 simulated device)"));
        QCOMPARE(w.SelectedPortName(), b.device->PortPath());
    }
    // Each stage from SetUp on connects first, and the simulated device reports serial SIM00001.
    if (stage >= SetUp) {
        QVERIFY(b.Connect());
        QCOMPARE(w.edtSerialNumber->text(), QStringLiteral("SIM00001"));
    }
    if (stage == JobRunning) {
        QTest::mouseClick(w.btnCommand, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return w.pbMain->value() > 0; }, 10000));
    }
    if (stage == Disconnected) {
        QTest::mouseClick(w.btnDisconnect, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return b.ctl().LinkState() == lsDisconnected; }, 5000));
        // Disconnecting clears the serial number field.
        QCOMPARE(w.edtSerialNumber->text(), QString());
    }
    QTEST(w.btnConnect->isEnabled(), "connect");
    QTEST(w.btnDisconnect->isEnabled(), "disconnect");
    QTEST(w.btnCommand->isEnabled(), "command");
    QTEST(w.pgcCon->isEnabled(), "page");
    QTEST(w.cbbPort->isEnabled(), "portList");
    // The serial number field is never editable, whatever the stage.
    QVERIFY(!w.edtSerialNumber->isEnabled());
}

void TstProgrammerWindow::windowPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("command");
    QTest::addRow("read") << int(pmReadConfig) << QStringLiteral("Считывание конфигурации") << QStringLiteral("Прочитать");
    QTest::addRow("write") << int(pmWriteConfig) << QStringLiteral("Запись конфигурации") << QStringLiteral("Записать");
    QTest::addRow("firmware") << int(pmFirmware) << QStringLiteral("Базовый программатор") << QStringLiteral("Обновить");
}

void TstProgrammerWindow::windowPerMode()
{
    QFETCH(int, mode);
    // The window is built without a device or a document, just to read its caption and command
    // text.
    TMainProgFrm w(dtZMT, TProgrammerMode(mode), {});
    QTEST(w.windowTitle(), "caption");
    // "&" marks the underlined letter and is not shown.
    QTEST(w.btnCommand->text().remove(QLatin1Char('&')), "command");
    // Every mode uses the same fixed 643x324 size, is modal, and starts with Connect disabled.
    QCOMPARE(w.size(), QSize(643, 324));
    QVERIFY(w.isModal());
    QVERIFY(!w.btnConnect->isEnabled());
}

// During the job the bar shows bytes of the total; a job that ended well
// leaves it full with "Готово" until the next one.
void TstProgrammerWindow::progressShowsBytesThenDone()
{
    // A 5000-byte name makes the write take several progress steps.
    const QByteArray document = "{\"whmeter\":{\"name\":\"" + QByteArray(5000, 'n') + "\"}}";
    Bench b(WithConfig(R"({"asudd":{"a":1}})"), dtZMT, pmWriteConfig, document);
    b.window->Controller().SetBackupStore(TBackupStore(QDir::home().filePath("backups")));
    QVERIFY(b.Connect());
    QStringList texts;
    // The bar's text is recorded at every progress change, because only the final text survives
    // the job.
    connect(&b.ctl(), &TProgrammerController::ProgressChanged, b.window.get(),
            [&] { texts << b.window->pbMain->text(); });
    QVERIFY(b.RunCommand());
    // The image written is the merged set: its total, reached at the end.
    const QString total =
        QLocale(QLocale::Russian).toString(int(b.device->State().InspectConfig().image.size()));
    // One recorded text must read " N из N байт", where N is that total.
    QVERIFY2(!texts.filter(" " + total + " из " + total + " байт").isEmpty(), qPrintable(texts.join('\n')));
    QCOMPARE(b.window->pbMain->text(), QStringLiteral("Готово"));
    QCOMPARE(b.window->pbMain->value(), b.window->pbMain->maximum());
    QTest::mouseClick(b.window->btnDisconnect, Qt::LeftButton);
    QTest::qWait(50);
    // A disconnect does not reset the bar; "Готово" stays until the next job.
    QCOMPARE(b.window->pbMain->text(), QStringLiteral("Готово"));
}

// "Отмена" is there only while a job runs; pressed during a write it stops
// the job and the status line says what the device holds.
void TstProgrammerWindow::cancelButtonStopsAWrite()
{
    // A 60000-byte name keeps the write running long enough to press "Отмена" in the middle of it.
    const QByteArray document = "{\"whmeter\":{\"name\":\"" + QByteArray(60000, 'n') + "\"}}";
    Bench b(WithConfig(R"({"asudd":{"a":1}})"), dtZMT, pmWriteConfig, document);
    b.window->Controller().SetBackupStore(TBackupStore(QDir::home().filePath("backups")));
    QVERIFY(b.Connect());
    // Before any job starts, "Отмена" is disabled.
    QVERIFY(!b.window->btnCancel->isEnabled());
    QSignalSpy finished(&b.ctl(), &TProgrammerController::JobFinished);
    QTest::mouseClick(b.window->btnCommand, Qt::LeftButton);
    // Cancelling waits until at least two requests with code 7 have been answered, so the write is
    // under way.
    QVERIFY(QTest::qWaitFor([&] { return b.AnsweredCodes().count(7) >= 2; }, 20000));
    QVERIFY(b.window->btnCancel->isEnabled());
    QCOMPARE(b.window->btnCancel->text().remove(u'&'), QStringLiteral("Отмена"));
    QTest::mouseClick(b.window->btnCancel, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    // The job ends with failure, and the status line reports an incomplete configuration on the
    // device.
    QCOMPARE(finished.first().first().toBool(), false);
    QTest::qWait(50);
    QVERIFY2(b.window->statMain->currentMessage().startsWith(
                 QStringLiteral("Запись конфигурации отменена. Конфигурация в устройстве записана не полностью.")),
             qPrintable(b.window->statMain->currentMessage()));
    QVERIFY(!b.window->btnCancel->isEnabled());
    // Once the job is over, "Отмена" is disabled again and the command is enabled.
    QVERIFY(b.window->btnCommand->isEnabled());
}

// The window in restore mode lists the connected device's backups; the one
// chosen goes back whole after the question.
void TstProgrammerWindow::restoreModeOffersTheDevicesBackups()
{
    const QByteArray old = R"({"asudd":{"a":1},"whmeter":{"name":"старое"}})";
    const TBackupStore store(QDir::home().filePath("restore-backups"));
    TBackupStore::TSaved saved;
    QString error;
    // A backup of the old image is saved for serial SIM00001 before the device is created with its
    // newer set.
    QVERIFY(store.Save("SIM00001", BuildConfigImage(old), &saved, &error));
    Bench b(WithConfig(R"({"whmeter":{"name":"новое"}})"), dtNone, pmWriteConfig);
    b.window->SetRestoreMode(store);
    QCOMPARE(b.window->windowTitle(), QStringLiteral("Восстановление конфигурации"));
    QCOMPARE(b.window->btnCommand->text().remove(u'&'), QStringLiteral("Восстановить"));
    QString offeredFor;
    int offered = 0;
    // The chooser records the serial and the number of backups it was offered, then picks the
    // first backup's path.
    b.window->SetBackupChooser([&](const QString &serial, const QList<TBackupEntry> &backups) {
        offeredFor = serial;
        offered = backups.size();
        return backups.first().path;
    });
    // "Yes" is queued for the question asked before the device's set is replaced.
    b.prompt.answers = {true};
    QVERIFY(b.Connect());
    QVERIFY(b.RunCommand());
    QCOMPARE(offeredFor, QStringLiteral("SIM00001"));
    QCOMPARE(offered, 1);
    // The device's image now equals the whole old image, "asudd" member included.
    QCOMPARE(b.device->State().InspectConfig().image, BuildConfigImage(old));
    // The question names what the device currently holds, here the ZMT "whmeter" member.
    QVERIFY(b.prompt.questions.value(0).contains(QStringLiteral("Сейчас в устройстве: ЗМТ (whmeter).")));
    // The set it replaced is kept like before every write.
    QCOMPARE(store.List("SIM00001").size(), 2);
}

QTEST_MAIN(TstProgrammerWindow)
#include "tst_programmer_window.moc"
