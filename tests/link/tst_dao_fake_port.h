/*
 * A TCommPort double that writes each call the link makes as a short text into a FakePortScript
 * the test also holds. Flags in that script make Open return false or throw, and make Close throw
 * once. Tests read the calls list to check call order. They use Deliver and FailLine to push
 * incoming bytes and line errors through the handlers the link installed.
 */
#pragma once

// A serial port that records what is asked of it and fails on request.

#include "transport/comm_port.h"
#include "transport/comms_error.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

struct FakePortScript {
    // An ordered record of calls, to which ~FakePort adds "destroyed".
    QStringList calls;
    bool openResult = true;
    QString openError;        // raised as ECommsError by Open
    // Makes Open throw std::runtime_error, checked before openError.
    bool openThrowsOther = false;
    QString closeError;       // raised as ECommsError by Close, once
};

class FakePort : public vrs::TCommPort {
public:
    explicit FakePort(std::shared_ptr<FakePortScript> script) : FS(std::move(script)) {}
    ~FakePort() override { FS->calls << "destroyed"; }

    QString PortName() const override { return FName; }
    void SetPortName(const QString &name) override { FName = name; }
    int BaudRate() const override { return FBaud; }
    void SetBaudRate(int baud) override
    {
        FBaud = baud;
        FS->calls << QString("baud %1").arg(baud);
    }
    void SetParity(vrs::TCommParity) override { FS->calls << "parity"; }
    void SetFlowControl(vrs::TCommFlowControl) override {}
    void SetEventChar(char) override {}

    bool Open() override
    {
        // The attempt is recorded before any throw, so failed opens also appear in calls.
        FS->calls << "open " + FName;
        if (FS->openThrowsOther)
            throw std::runtime_error("unexpected");
        if (!FS->openError.isEmpty())
            throw vrs::ECommsError(FS->openError);
        // Reached only when nothing throws; the port counts as open exactly when openResult is
        // true.
        FOpen = FS->openResult;
        return FOpen;
    }
    void Close() override
    {
        FS->calls << "close";
        if (!FS->closeError.isEmpty()) {
            const QString error = FS->closeError;
            // Cleared before throwing, so the next Close runs to the end and marks the port
            // closed.
            FS->closeError.clear();
            throw vrs::ECommsError(error);
        }
        FOpen = false;
    }
    bool Connected() const override { return FOpen; }
    bool Write(const uint8_t *, size_t count) override
    {
        FS->calls << QString("write %1").arg(count);
        // Reports failure while the port is closed.
        return FOpen;
    }
    void PurgeOutput() override { FS->calls << "purge output"; }
    void PurgeInput() override { FS->calls << "purge input"; }
    bool SetLine(vrs::TCommLine line) override
    {
        // Indexed by the line value. Every SetLine returns false, and the link still connects, as
        // connectOpensPortAsTheDeviceExpects shows.
        static const char *names[] = {"rts on", "rts off", "dtr on", "dtr off"};
        FS->calls << names[int(line)];
        return false;
    }
    void SetOnReceiveData(ReceiveHandler handler) override
    {
        FS->calls << (handler ? "receiver set" : "receiver cleared");
        FReceive = std::move(handler);
    }

    void SetOnLineError(LineErrorHandler handler) override { FLineError = std::move(handler); }
    void FailLine(const QString &reason)
    {
        // Does nothing when no handler is installed.
        if (FLineError)
            FLineError(reason);
    }

    void Deliver(const QByteArray &bytes)
    {
        // Does nothing once the receiver has been cleared, as the link does on disconnect.
        if (FReceive)
            FReceive(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }

private:
    std::shared_ptr<FakePortScript> FS;
    // Defaults in place until the link sets the name and rate.
    QString FName = "COM2";
    int FBaud = 9600;
    bool FOpen = false;
    ReceiveHandler FReceive;
    LineErrorHandler FLineError;
};
