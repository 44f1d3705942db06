#pragma once

// A task collector connected over a pseudo-terminal to a scripted device,
// with everything it reports recorded in one list.

#include "link/task.h"
#include "link/task_collector.h"

#include "tst_collector_device.h"
#include "tst_probe_task.h"

#include <QStringList>

struct CollectorRig {
    PtyPair pty;
    ScriptedDevice device{pty};
    QStringList events;
    QList<QObject *> logSenders;
    vrs::TTaskCollector collector;

    CollectorRig()
    {
        collector.SetPortNameSource([this] { return pty.SlavePath(); });
        collector.SetOnLog([this](QObject *sender, const QString &text) {
            events << "log " + text;
            logSenders << sender;
        });
        collector.SetOnQueueStart([this](QObject *) { events << "queue start"; });
        collector.SetOnQueueFinish([this](QObject *) { events << "queue finish"; });
        collector.SetOnLinkStateChange([this](QObject *, vrs::TLinkState s) { events << QString("link %1").arg(int(s)); });
    }

    // Connects and lets the device greet with a ready frame (echoed back).
    bool ConnectAndGreet()
    {
        collector.Connect();
        const int before = device.Count();
        device.SendReady();
        return device.WaitForFrames(before + 1) && collector.LinkState() == vrs::lsConnected;
    }

    // The device answers every request with the given status byte.
    void AnswerRequests(uint8_t status = 0)
    {
        device.onFrame = [this, status](const QByteArray &frame) {
            const uint8_t command = uint8_t(frame.at(8));
            if (command != 0)
                device.SendFrame(command, QByteArray(1, char(status)));
        };
    }

    vrs::TProgTask::StateChangeHandler Track()
    {
        return [this](vrs::TProgTask *task, vrs::TTaskState state, QString &) {
            events << QString("task %1 %2").arg(task->Caption()).arg(int(state));
        };
    }

    ProbeTask *Add(const QString &caption, uint32_t timeout = 6000, uint8_t code = 5)
    {
        auto task = std::make_unique<ProbeTask>(code, caption, events, timeout);
        return static_cast<ProbeTask *>(collector.AddTask(std::move(task), Track()));
    }

    bool WaitFor(const QString &event, int timeoutMs = 3000)
    {
        return WaitUntil([&] { return events.contains(event); }, timeoutMs);
    }
};
