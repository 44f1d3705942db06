#pragma once

// The simulated device's memory and command set (vrs5-devsim's TDeviceState)
// behind an in-memory line: no port, no pacing, every request carried out
// and answered at once, each answer followed by the ready frame that lets
// the next chunk go.  Tests that use it link vrs_devsim.
#include "frame_bytes.h"

#include "devsim/device_state.h"
#include "devsim/request_reader.h"
#include "link/memory_provider.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class TMemoryDevice {
public:
    // What the device does with one request.
    enum class Reply {
        Execute,  // carries it out and answers
        Refuse,   // answers with an error status, changing nothing
        Silent,   // never answers
    };

    TMemoryDevice()
        : FReader([this](const uint8_t *frame, size_t size) { OnFrame(frame, size); })
    {
        line->onSend = [this](const QByteArray &bytes) { FReader.Receive(bytes); };
    }

    vrs::TDAO::ProviderFactory Factory() { return line->Factory(); }
    // A ready frame, as the device sends on its own: the first one brings a
    // fresh link up.
    void Greet() { line->Post(Frame(0)); }

    // Asked before every request with its command and its number among the
    // requests of that command (1-based); by default everything is carried out.
    std::function<Reply(uint8_t command, int number)> script;
    // Called with every request before it is answered.
    std::function<void(uint8_t command, int number)> onRequest;

    vrs::devsim::TDeviceState state;
    std::shared_ptr<vrs::TMemoryLine> line = std::make_shared<vrs::TMemoryLine>();
    // Commands of the requests answered, refused or not, in order.
    QList<int> answered;

    void ClearRecord()
    {
        answered.clear();
        FNumbers.clear();
    }

private:
    void OnFrame(const uint8_t *frame, size_t size)
    {
        if (vrs::FrameLength(frame) == 0 || vrs::FrameCommand(frame) == 0)
            return;
        const uint8_t command = vrs::FrameCommand(frame);
        const uint8_t *data = vrs::FrameData(frame);
        const size_t count = size - vrs::kFrameDataOffset - 1;
        const int number = ++FNumbers[command];
        if (onRequest)
            onRequest(command, number);
        const Reply reply = script ? script(command, number) : Reply::Execute;
        if (reply == Reply::Silent)
            return;
        QByteArray answer;
        if (reply == Reply::Refuse) {
            answer = Refusal(command, data, count);
        } else {
            vrs::devsim::TCommandRecord record;
            const std::optional<QByteArray> executed = state.Execute(command, data, count, &record);
            if (!executed)
                return;
            answer = *executed;
        }
        answered << command;
        line->Post(Frame(command, answer) + Frame(0));
    }

    // The answer of a device that refuses: the request's address and size
    // where the answer carries them, then a failing status.
    static QByteArray Refusal(uint8_t command, const uint8_t *data, size_t count)
    {
        switch (command) {
        case vrs::devsim::kCmdWriteFirmware:
        case vrs::devsim::kCmdVerifyBlock:
        case vrs::devsim::kCmdWriteConfig:
        case vrs::devsim::kCmdReadConfig:
            return QByteArray(reinterpret_cast<const char *>(data), qsizetype(qMin<size_t>(count, 8)))
                + char(vrs::devsim::kStatusOutOfRange);
        case vrs::devsim::kCmdVerifyConfig:
            return QByteArray(1, char(vrs::devsim::kConfigBadCrc));
        default:
            return QByteArray(1, char(vrs::devsim::kStatusOutOfRange));
        }
    }

    vrs::devsim::TRequestReader FReader;
    QHash<uint8_t, int> FNumbers;
};
