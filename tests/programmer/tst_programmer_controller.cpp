// The programmer controller against the simulated device on a pseudo-
// terminal: real serial port, link, collector and tasks end to end.
#include "controller_session.h"
#include "firmware_builder.h"


#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace vrs;
using devsim::TDeviceOptions;
using devsim::TSimDevice;

namespace {

// The device's stored set, a JSON object with one member per device type (asudd and whmeter here).
const QByteArray kStoredSet = R"({"asudd":{"a":1},"whmeter":{"w":2}})";

} // namespace

class TstProgrammerController : public QObject {
    Q_OBJECT
private slots:
    void readHandsBackTheStoredSet();
    void readOfAnErasedAreaFails();
    void crcMismatchAsksTheUser_data();
    void crcMismatchAsksTheUser();
    void writeMergesIntoTheStoredSet_data();
    void writeMergesIntoTheStoredSet();
    void writeAfterAFailedRead_data();
    void writeAfterAFailedRead();
    void failedVerificationOffersARewrite();
    void largeConfigurationInManyChunks();
    void flashing_data();
    void flashing();
    void failedBlockStopsTheFlash();
    void badFirmwareFileTouchesNothing();
    void loaderRetryWhenPacketSizeIsNotAnswered();
    void failedConnectAllowsANewOne();
    void lostLinkIsSetUpAgainOnReconnect();
    void readModeUsesDefaultChunksWithoutPacketSizeQuery();
    void disconnectDuringAJobEndsIt();
    void deviceEnteringItsLoaderLateKeepsTheJob();
    void unpluggedDeviceEndsTheFlashAtOnce();
    void noiseBurstDoesNotEndARead();
};

void TstProgrammerController::readHandsBackTheStoredSet()
{
    // The simulator holds kStoredSet as its configuration; after set-up the controller reports the
    // serial the simulator gives.
    Session s(WithConfig(kStoredSet), dtPLM, pmReadConfig);
    QVERIFY(s.SetUp());
    QCOMPARE(s.ctl->SerialNumber(), QStringLiteral("SIM00001"));
    // A plain read returns the stored bytes unchanged and asks nothing.
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));
    QCOMPARE(s.ctl->Result(), kStoredSet);
    QVERIFY(s.prompt.questions.isEmpty());
    QVERIFY(s.statuses.contains(QStringLiteral("Готово: Чтение конфигурации.")));
}

void TstProgrammerController::readOfAnErasedAreaFails()
{
    // Default options give a device with no configuration, so the read must fail and name the
    // missing configuration in its status.
    Session s(TDeviceOptions(), dtZMT, pmReadConfig);
    QVERIFY(s.SetUp());
    QVERIFY(!s.Run([&] { s.ctl->RunTransfer(); }));
    QVERIFY(s.ctl->Result().isEmpty());
    QVERIFY(s.prompt.questions.isEmpty());
    QVERIFY2(s.ctl->LastStatus().startsWith(QStringLiteral("Не удалось прочитать файл. Ошибка: ")), qPrintable(s.ctl->LastStatus()));
    QVERIFY(s.ctl->LastStatus().contains(QStringLiteral("Отсутствует файл конфигурации в устройстве")));
}

void TstProgrammerController::crcMismatchAsksTheUser_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
}

void TstProgrammerController::crcMismatchAsksTheUser()
{
    QFETCH(bool, answer);
    // The false passed to WithConfig gives a stored set whose checksum disagrees, which the
    // controller puts to the user as one question.
    Session s(WithConfig(kStoredSet, false), dtPLM, pmReadConfig);
    s.prompt.answers = {answer};
    QVERIFY(s.SetUp());
    // The answer decides the outcome: yes keeps the data read, and no ends the read with an empty
    // result.
    QCOMPARE(s.Run([&] { s.ctl->RunTransfer(); }), answer);
    QCOMPARE(s.prompt.questions,
             QStringList{QStringLiteral("Контрольная сумма файла конфигурации не воспадает!\r\nПродолжить")});
    QVERIFY(s.statuses.contains(QStringLiteral("Ошибка проверки CRC")));
    QCOMPARE(s.ctl->Result(), answer ? kStoredSet : QByteArray());
}

void TstProgrammerController::writeMergesIntoTheStoredSet_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("stored");
    // The member of the controller's own type is replaced and moves to the end; the other members
    // stay as stored.
    QTest::addRow("replaces its own member") << int(dtPLM) << QByteArray(R"({"asudd":{"b":3}})")
                                             << R"({"whmeter":{"w":2},"asudd":{"b":3}})";
    // A type with no member yet appends its member after the stored ones.
    QTest::addRow("adds a new member") << int(dtNTRV) << QByteArray(R"({"ntrv":{"n":4}})")
                                       << R"({"asudd":{"a":1},"whmeter":{"w":2},"ntrv":{"n":4}})";
}

void TstProgrammerController::writeMergesIntoTheStoredSet()
{
    QFETCH(int, type);
    QFETCH(QByteArray, document);
    QFETCH(QString, stored);
    Session s(WithConfig(kStoredSet), TDeviceType(type), pmWriteConfig, document);
    QVERIFY(s.SetUp());
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));
    QCOMPARE(s.StoredText(), stored);
    // mid(2) skips the two set-up codes (6 then 3, as badFirmwareFileTouchesNothing shows). A
    // write then shows 9, 7, 8: the stored set is read, the merged set is written, then it is
    // checked.
    QCOMPARE(Codes(s.CommandCodes().mid(2)), QStringLiteral("9 7 8"));
    QVERIFY(s.statuses.contains(QStringLiteral("Конфигурация успещно записана. Готово: Запись конфигурации.")));
    QVERIFY(s.prompt.questions.isEmpty());
}

void TstProgrammerController::writeAfterAFailedRead_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addRow("yes writes the document alone") << true;
    QTest::addRow("no writes nothing") << false;
}

void TstProgrammerController::writeAfterAFailedRead()
{
    QFETCH(bool, answer);
    const QByteArray document = R"({"whmeter":{"en":true}})";
    // The device has no configuration, so the read before the write fails. The user is asked
    // whether to write the document on its own.
    Session s(TDeviceOptions(), dtZMT, pmWriteConfig, document);
    s.prompt.answers = {answer};
    QVERIFY(s.SetUp());
    QCOMPARE(s.Run([&] { s.ctl->RunTransfer(); }), answer);
    QCOMPARE(s.prompt.questions.size(), 1);
    QVERIFY(s.prompt.questions.first().startsWith(QStringLiteral("Записанная конфигурация повреждена!")));
    // A write (code 7) is sent only after a yes.
    QCOMPARE(s.CommandCodes().contains(7), answer);
    QCOMPARE(s.StoredText(), answer ? QString::fromUtf8(document) : QString());
}

void TstProgrammerController::failedVerificationOffersARewrite()
{
    Session s(WithConfig(kStoredSet), dtZMT, pmWriteConfig, R"({"whmeter":{"w":9}})");
    s.prompt.answers = {true};
    // Spoil the image right after the first write, as a flaky memory would.
    bool spoiled = false;
    // Runs after the simulator handles each request. On the first code 7 it overwrites byte 6 of
    // the configuration area with '#', so the check that follows fails once.
    connect(s.device.get(), &TSimDevice::RequestHandled, this, [&](const devsim::TCommandRecord &r) {
        if (r.code == 7 && !spoiled) {
            spoiled = true;
            s.device->State().ConfigArea().Write(6, "#");
        }
    });
    QVERIFY(s.SetUp());
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));
    QCOMPARE(s.prompt.questions, QStringList{QStringLiteral("Ошибка верификации конфигурации!\r\nПовторить запись?")});
    // The rewrite sends the merged set again without reading first.
    QCOMPARE(Codes(s.CommandCodes().mid(2)), QStringLiteral("9 7 8 7 8"));
    // The rewrite carries the same merged set: asudd kept, whmeter replaced by w 9.
    QCOMPARE(s.StoredText(), QStringLiteral(R"({"asudd":{"a":1},"whmeter":{"w":9}})"));
}

void TstProgrammerController::largeConfigurationInManyChunks()
{
    // A set over 64 KiB with a device packet size of 4096 forces the transfer into many chunks.
    QByteArray big = "{\"asudd\":{\"pad\":\"" + QByteArray(64 * 1024, 'x') + "\"}}";
    TDeviceOptions options = WithConfig(big);
    options.packetSize = 4096;
    Session s(options, dtZMT, pmWriteConfig, R"({"whmeter":{"w":1}})");
    QVERIFY(s.SetUp());
    QSignalSpy progress(s.ctl.get(), &TProgrammerController::ProgressChanged);
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }, 60000));
    // The new whmeter member is appended just before the set's final closing brace.
    QCOMPARE(s.StoredText(), QString::fromUtf8(big.left(big.size() - 1)) + QStringLiteral(",\"whmeter\":{\"w\":1}}"));
    // No single chunk can carry the set, so progress must be reported more than 16 times.
    QVERIFY(progress.size() > 16);
}

void TstProgrammerController::flashing_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("withEntry");
    QTest::addRow("one block") << 1 << false;
    QTest::addRow("three blocks and an entry") << 3 << true;
}

void TstProgrammerController::flashing()
{
    QFETCH(int, blocks);
    QFETCH(bool, withEntry);
    FirmwareBuilder fw;
    for (int i = 0; i < blocks; ++i) {
        // Block i holds 3000 + 100·i bytes at 0x08000000 + 0x10000·i, with the checksum the device
        // will compare.
        QByteArray data(3000 + i * 100, char('A' + i));
        fw.blocks.push_back({uint32_t(0x08000000 + 0x10000 * i), data,
                             FirmwareBuilder::BlockChecksum(data)});
    }
    if (withEntry)
        fw.executions = {0x08000200};
    TDeviceOptions options;
    options.packetSize = 1024;
    Session s(options, dtNone, pmFirmware);
    QVERIFY(s.SetUp());
    QString error;
    // QVERIFY inside the lambda returns from the lambda only; Run still reports whether the job
    // succeeded.
    QVERIFY(s.Run([&] { QVERIFY(s.ctl->LoadFirmware(fw.Build(), &error)); }, 60000));

    QList<int> expected;
    for (int i = 0; i < blocks; ++i) {
        // Each block is sent in 1024-byte chunks as code 1, then checked with code 2. 3000 and
        // 3100 bytes take 3 chunks, and 3200 takes 4. A single 4 ends the flash.
        const int chunks = (fw.blocks[size_t(i)].data.size() + 1023) / 1024;
        for (int c = 0; c < chunks; ++c)
            expected << 1;
        expected << 2;
    }
    expected << 4;
    QCOMPARE(Codes(s.CommandCodes().mid(2)), Codes(expected));
    for (const auto &b : fw.blocks)
        QCOMPARE(s.device->State().Firmware().Read(b.address, uint32_t(b.data.size())), b.data);
    // Without an execution address, the device's execution point is the first block's address.
    QCOMPARE(s.device->State().ExecutionPoint().value_or(0), withEntry ? 0x08000200u : 0x08000000u);
    QCOMPARE(s.statuses.count(QStringLiteral("Прошивка успешно записана.")), 1);
    QCOMPARE(s.statuses.count(QStringLiteral("Файл успешно прочитан: блоков %1, точек вызова %2")
                                  .arg(blocks).arg(withEntry ? 1 : 0)), 1);
}

void TstProgrammerController::failedBlockStopsTheFlash()
{
    FirmwareBuilder fw;
    for (int i = 0; i < 3; ++i) {
        QByteArray data(500, char('a' + i));
        const uint32_t crc = FirmwareBuilder::BlockChecksum(data);
        // Block 1 gets a checksum with its low bit flipped, so its check fails.
        fw.blocks.push_back({uint32_t(0x1000 * (i + 1)), data, i == 1 ? crc ^ 1 : crc});
    }
    Session s(TDeviceOptions(), dtNone, pmFirmware);
    QVERIFY(s.SetUp());
    QVERIFY(!s.Run([&] { QVERIFY(s.ctl->LoadFirmware(fw.Build(), nullptr)); }));
    // Waits so that any command sent after the failure would be recorded.
    QTest::qWait(200);
    // Block 0 is written and checked, and block 1 is written and fails. Block 2 and the final 4
    // never go out, so no execution point is set.
    QCOMPARE(Codes(s.CommandCodes().mid(2)), QStringLiteral("1 2 1 2"));
    QVERIFY(!s.device->State().ExecutionPoint().has_value());
    QVERIFY(!s.statuses.contains(QStringLiteral("Прошивка успешно записана.")));
    QVERIFY(s.ctl->CommandEnabled());
}

void TstProgrammerController::badFirmwareFileTouchesNothing()
{
    Session s(TDeviceOptions(), dtNone, pmFirmware);
    QVERIFY(s.SetUp());
    QString error;
    // 40 bytes of 0x01 fail the CRC check before anything is sent, and the same text becomes the
    // last status.
    QVERIFY(!s.ctl->LoadFirmware(QByteArray(40, '\x01'), &error));
    QCOMPARE(error, QStringLiteral("Файл поврежден или не является файлом прошивки: file CRC error."));
    QCOMPARE(s.ctl->LastStatus(), error);
    QTest::qWait(100);
    // After the wait, only the set-up codes are recorded.
    QCOMPARE(Codes(s.CommandCodes()), QStringLiteral("6 3"));
}

void TstProgrammerController::loaderRetryWhenPacketSizeIsNotAnswered()
{
    TDeviceOptions options;
    // A device with no packet size does not answer that query, which starts the loader retry.
    options.packetSize.reset();
    Session s(options, dtNone, pmFirmware);
    QSignalSpy retries(s.ctl.get(), &TProgrammerController::LoaderRetryStarted);
    s.ctl->Connect();
    // Connect is called on its own and the test waits, up to 10 s, for two loader retries.
    QVERIFY(QTest::qWaitFor([&] { return retries.size() >= 2; }, 10000));
    QVERIFY(!s.ctl->CommandEnabled());
    const QString failure = QStringLiteral("Подключиться не удалось. Возможно устройство не в режиме загрузчика. ");
    QVERIFY(std::any_of(s.statuses.begin(), s.statuses.end(), [&](const QString &t) { return t.startsWith(failure); }));
    QVERIFY(s.statuses.contains(QStringLiteral("Enable writting")));
    // The serial number is read once: the set-up mark stays clear, so only
    // the packet size is asked again... and the serial with it.
    QVERIFY(s.CommandCodes(QStringLiteral("unanswered")).count(3) >= 2);
    // After Disconnect, no further retry starts and the link stays down.
    s.ctl->Disconnect();
    const int seen = retries.size();
    QTest::qWait(400);
    QCOMPARE(retries.size(), seen);
    QCOMPARE(s.ctl->LinkState(), lsDisconnected);
}

void TstProgrammerController::failedConnectAllowsANewOne()
{
    ScriptedPrompt prompt;
    TProgrammerController ctl(dtZMT, pmReadConfig, {}, &prompt);
    TProgrammerController::TTiming timing;
    // Three tries 30 ms apart against a missing port: the two pauses make at least 60 ms.
    timing.connectTries = 3;
    timing.connectDelayMs = 30;
    ctl.SetTiming(timing);
    ctl.SetPortName(QStringLiteral("/dev/nonexistent-port-for-test"));
    QStringList statuses;
    connect(&ctl, &TProgrammerController::StatusChanged, this, [&](const QString &t) { statuses << t; });
    QSignalSpy failed(&ctl, &TProgrammerController::ConnectFailed);
    QElapsedTimer clock;
    clock.start();
    ctl.Connect();
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
    QVERIFY(clock.elapsed() >= 60);   // two pauses between three attempts
    // Each attempt shows the connecting status once.
    QCOMPARE(statuses.count(QStringLiteral("Подключение...")), 3);
    QVERIFY(ctl.ConnectEnabled());
    QVERIFY(!ctl.IsConnecting());
}

void TstProgrammerController::lostLinkIsSetUpAgainOnReconnect()
{
    TDeviceOptions mute;
    mute.silentAfter = 2;   // answers the set-up, then falls silent
    Session s(mute, dtZMT, pmWriteConfig, R"({"whmeter":{}})");
    // A 300 ms link timeout lets the mute device be noticed quickly, after which a reconnection is
    // tried and fails.
    s.ctl->Collector().SetLinkTimeout(300);
    QVERIFY(s.SetUp());
    QVERIFY(QTest::qWaitFor([&] { return s.ctl->LinkState() == lsDisconnected; }, 5000));
    QVERIFY(s.statuses.contains(QStringLiteral("Переподключение...")));
    QVERIFY(!s.ctl->CommandEnabled());

    TDeviceOptions second;
    second.serial = "SECOND";
    TSimDevice other(second);
    QVERIFY(other.Start(nullptr));
    // A second simulator on another port. Its serial shows that set-up was run again rather than
    // carried over from the first connection.
    s.ctl->SetPortName(other.PortPath());
    QVERIFY(s.ctl->ConnectEnabled());
    s.ctl->Connect();
    QVERIFY(QTest::qWaitFor([&] { return s.ctl->CommandEnabled(); }, 10000));
    QCOMPARE(s.ctl->SerialNumber(), QStringLiteral("SECOND"));
}

void TstProgrammerController::readModeUsesDefaultChunksWithoutPacketSizeQuery()
{
    // 3000 spaces before the set make the read span several chunks.
    TDeviceOptions options = WithConfig(QByteArray(3000, ' ') + kStoredSet);
    options.packetSize = 4096;
    Session s(options, dtPLM, pmReadConfig);
    QVERIFY(s.SetUp());
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));
    // Read mode never sends code 3. Each read chunk (code 9) asks for at most 1024 bytes, although
    // the device offers 4096.
    QVERIFY(!s.CommandCodes().contains(3));
    for (const auto &c : s.device->Commands())
        if (c.code == 9)
            QVERIFY(c.size.value_or(0) <= 1024);
}

void TstProgrammerController::disconnectDuringAJobEndsIt()
{
    TDeviceOptions options = WithConfig(kStoredSet);
    options.baud = 10417;   // slow enough to be caught in the middle
    Session s(options, dtZMT, pmWriteConfig, "{\"whmeter\":{\"pad\":\"" + QByteArray(8000, 'p') + "\"}}");
    QVERIFY(s.SetUp());
    QSignalSpy finished(s.ctl.get(), &TProgrammerController::JobFinished);
    s.ctl->RunTransfer();
    // Waits for the first write chunk, then cuts the connection while the job is running.
    QVERIFY(QTest::qWaitFor([&] { return s.CommandCodes().contains(7); }, 20000));
    s.ctl->Disconnect();
    // JobFinished is emitted once, with false, within Disconnect itself; no wait comes in between.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!s.ctl->QueueBusy());
    QVERIFY(s.ctl->PageEnabled());

    // Nothing of the broken job is left to run on the next connection.
    const int writes = s.CommandCodes().count(7);
    QVERIFY(s.SetUp());
    QTest::qWait(300);
    QCOMPARE(s.CommandCodes().count(7), writes);
    QCOMPARE(finished.size(), 1);
}

// The first packet-size query goes unanswered (the user switches the device
// to its loader when asked); the connection made by the loader retry must
// carry the whole write, with no leftover timer of the first attempt.
void TstProgrammerController::deviceEnteringItsLoaderLateKeepsTheJob()
{
    TDeviceOptions options = WithConfig(kStoredSet);
    // Longer than the packet size query waits, shorter than the retry.
    options.loaderDelayMs = 1500;
    options.baud = 10417 * 4;
    const QByteArray document = "{\"whmeter\":{\"pad\":\"" + QByteArray(3000, 'p') + "\"}}";
    Session s(options, dtZMT, pmWriteConfig, document);
    TProgrammerController::TTiming timing;
    timing.connectTries = 5;
    timing.connectDelayMs = 300;
    timing.loaderRetryMs = 2000;
    timing.jobDelayMs = 100;
    s.ctl->SetTiming(timing);
    QSignalSpy retries(s.ctl.get(), &TProgrammerController::LoaderRetryStarted);
    QVERIFY(s.SetUp());
    // Set-up already needs one loader retry, because the device is not in its loader when the
    // first query arrives.
    QCOMPARE(retries.size(), 1);
    // Statuses from this index on belong to the job.
    const qsizetype jobStart = s.statuses.size();
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }, 30000));
    // Longer than every pause of the connection and its retry.
    QTest::qWait(2500);
    const QStringList during = s.statuses.mid(jobStart);
    // Neither the disconnect status nor the loader retry status may appear during the job.
    QVERIFY2(!during.contains(QStringLiteral("Отключение...")), qPrintable(during.join('|')));
    QVERIFY(!during.contains(QStringLiteral("Enable writting")));
    QVERIFY(s.ctl->CommandEnabled());
    QVERIFY(s.StoredText().contains(QStringLiteral("pppp")));
    // The unanswered first query shows as code 3 received while the device was not in its loader.
    QVERIFY(s.CommandCodes(QStringLiteral("not-in-loader")).contains(3));
}

// The device goes away in the middle of a firmware update: the port reports
// it, the block write fails at once, its verification never starts, the
// error box says what was not written and the window is disconnected.
void TstProgrammerController::unpluggedDeviceEndsTheFlashAtOnce()
{
    TDeviceOptions options;
    options.baud = 10417;
    Session s(options, dtNone, pmFirmware);
    QVERIFY(s.SetUp());
    FirmwareBuilder firmware;
    firmware.blocks.push_back({0x08000000, QByteArray(6000, 'a'), 0});
    firmware.blocks.push_back({0x08004000, QByteArray(100, 'b'), 0});
    QSignalSpy finished(s.ctl.get(), &TProgrammerController::JobFinished);
    QSignalSpy lost(s.ctl.get(), &TProgrammerController::LinkLost);
    bool unplugged = false;
    connect(s.device.get(), &TSimDevice::RequestHandled, this, [&](const devsim::TCommandRecord &r) {
        // Fires on the first block data chunk (code 1).
        if (r.code == 1 && !unplugged) {
            unplugged = true;
            // The simulator is destroyed from the event loop, not inside its own RequestHandled
            // emission; the port then reports the device gone.
            QTimer::singleShot(0, this, [&] { s.device.reset(); });
        }
    });
    QString error;
    QVERIFY2(s.ctl->LoadFirmware(firmware.Build(), &error), qPrintable(error));
    QVERIFY(QTest::qWaitFor([&] { return unplugged && !s.device; }, 20000));
    QElapsedTimer clock;
    clock.start();
    // The failure must arrive within a second of the unplug, not after a long timeout.
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 1000));
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(finished.first().first().toBool(), false);
    // After a pause there is still exactly one JobFinished and one LinkLost.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(lost.size(), 1);
    QVERIFY2(s.statuses.contains(QStringLiteral("Ошибка: связь с устройством потеряна (запись блока данных 1).")),
             qPrintable(s.statuses.join('|')));
    // Block 1's verification never starts.
    QVERIFY(!s.statuses.contains(QStringLiteral("Запуск: верификация блока данных 1...")));
    // One message box, naming the block not written as block 1 of 2.
    QCOMPARE(s.prompt.messages.size(), 1);
    QVERIFY2(s.prompt.messages.first().startsWith(QStringLiteral("Прошивка не записана: блок данных 1 из 2")),
             qPrintable(s.prompt.messages.first()));
    // The window ends fully disconnected, with no command or disconnect available.
    QCOMPARE(s.ctl->State(), TConnState::Idle);
    QVERIFY(!s.ctl->DisconnectEnabled());
    QVERIFY(!s.ctl->CommandEnabled());
    QCOMPARE(s.ctl->LinkState(), lsDisconnected);
}

// A burst of line noise far larger than the receive buffer in the middle of
// a read: the next frames are received and the read completes.
void TstProgrammerController::noiseBurstDoesNotEndARead()
{
    const QByteArray text = "{\"asudd\":{\"pad\":\"" + QByteArray(5000, 'n') + "\"}}";
    TDeviceOptions options = WithConfig(text);
    // 40000 noise bytes, far more than the receive buffer holds, are sent after the second reply.
    options.noiseBytes = 40000;
    options.noiseAfter = 2;   // the serial number, then the first chunk
    Session s(options, dtPLM, pmReadConfig);
    QVERIFY(s.SetUp());
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }, 10000));
    // The read still returns the text byte for byte.
    QCOMPARE(s.ctl->Result(), text);
}

QTEST_MAIN(TstProgrammerController)
#include "tst_programmer_controller.moc"
