#pragma once

// One simulated device on a pseudo-terminal and one programmer session over
// it: real serial port, link, collector and tasks end to end.
#include "support/scripted_prompt.h"

#include "devsim/sim_device.h"
#include "programmer/programmer_controller.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

struct Session {
    using TDeviceOptions = vrs::devsim::TDeviceOptions;
    using TSimDevice = vrs::devsim::TSimDevice;

    std::unique_ptr<TSimDevice> device;
    ScriptedPrompt prompt;
    QStringList statuses;   // outlives the controller, which reports while it closes
    std::unique_ptr<vrs::TProgrammerController> ctl;

    Session(const TDeviceOptions &options, vrs::TDeviceType type, vrs::TProgrammerMode mode,
            const QByteArray &document = {})
        : device(std::make_unique<TSimDevice>(options))
    {
        QString error;
        if (!device->Start(&error))
            qFatal("simulated device: %s", qPrintable(error));
        ctl = std::make_unique<vrs::TProgrammerController>(type, mode, document, &prompt);
        vrs::TProgrammerController::TTiming timing;
        timing.connectTries = 3;
        timing.connectDelayMs = 20;
        timing.loaderRetryMs = 100;
        timing.jobDelayMs = 10;
        ctl->SetTiming(timing);
        // The device runs on this thread: on a busy machine its answer to the
        // 100 ms packet size query may come late, which would start a loader
        // retry that the test did not ask for.
        ctl->Collector().SetAnswerTimeoutScale(4);
        ctl->SetPortName(device->PortPath());
        QObject::connect(ctl.get(), &vrs::TProgrammerController::StatusChanged,
                         [this](const QString &s) { statuses << s; });
    }

    bool SetUp()
    {
        ctl->Connect();
        return QTest::qWaitFor([this] { return ctl->CommandEnabled(); }, 10000);
    }

    // Runs the job and waits for its end; returns whether it succeeded.
    bool Run(const std::function<void()> &start, int timeoutMs = 20000)
    {
        QSignalSpy finished(ctl.get(), &vrs::TProgrammerController::JobFinished);
        start();
        if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, timeoutMs))
            return false;
        // Let the collector finish its last lines.
        QTest::qWait(30);
        return finished.first().first().toBool();
    }

    QList<int> CommandCodes(const QString &outcome = QStringLiteral("answered")) const
    {
        QList<int> codes;
        for (const auto &c : device->Commands())
            if (c.outcome == outcome)
                codes << c.code;
        return codes;
    }
    QString StoredText() const { return QString::fromUtf8(device->State().InspectConfig().text); }
};

// Command codes as text, so a failed comparison shows the whole sequence.
inline QString Codes(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return parts.join(u' ');
}

inline vrs::devsim::TDeviceOptions WithConfig(const QByteArray &text, bool goodCrc = true)
{
    vrs::devsim::TDeviceOptions o;
    o.configText = text;
    o.configBadCrc = !goodCrc;
    return o;
}
