#pragma once

#include "link/task.h"

#include <QStringList>

// A task whose answers are scripted by their first data byte: 0 done,
// 0xEE one chunk confirmed (more to come), anything else a failure.
class ProbeTask : public vrs::TProgTask {
public:
    ProbeTask(uint8_t code, const QString &caption, QStringList &events, uint32_t timeout = 6000)
        : TProgTask(code, caption), FEvents(events), FTimeout(timeout)
    {
    }
    ~ProbeTask() override { FEvents << "destroyed " + Caption(); }

    int WriteRequest(uint8_t *dest) override
    {
        dest[0] = Code();
        return 1;
    }
    vrs::TTaskState ParseAnswer(const uint8_t *data, uint32_t length, QString &error) override
    {
        if (length == 0) {
            error = "пустой ответ";
            return vrs::tsFailed;
        }
        if (data[0] == 0)
            return vrs::tsDone;
        if (data[0] == 0xEE) {
            ResetAttempts();
            return State();
        }
        error = QString("статус %1").arg(int(int8_t(data[0])));
        return vrs::tsFailed;
    }
    uint32_t AnswerTimeout() const override { return FTimeout; }

private:
    QStringList &FEvents;
    uint32_t FTimeout;
};
