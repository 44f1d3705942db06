#pragma once

#include "transport/comm_port.h"

#include <memory>

class QSerialPort;

namespace vrs {

// The serial port of the link: 8 data bits, 1 stop bit, the stored parity
// and baud rate (any rate the driver takes, 10417 included), no flow control.
//
// Everything runs on the GUI thread: the port is watched by the event loop,
// received chunks go to the handler in arrival order, and Write only queues
// the bytes, so no call waits for the line.  A handler that spins a nested
// event loop gets no nested delivery: bytes arriving meanwhile follow once it
// returns.  The object may be destroyed from inside its own handler.
class TComm32 : public TCommPort {
public:
    // Largest chunk handed to the receive handler at once.
    static constexpr size_t kMaxChunk = 32768;

    TComm32();
    ~TComm32() override;
    TComm32(const TComm32 &) = delete;
    TComm32 &operator=(const TComm32 &) = delete;

    QString PortName() const override { return FPortName; }
    void SetPortName(const QString &name) override { FPortName = name; }
    int BaudRate() const override { return FBaudRate; }
    void SetBaudRate(int baudRate) override;
    TCommParity Parity() const { return FParity; }
    void SetParity(TCommParity parity) override;
    TCommFlowControl FlowControl() const { return FFlow; }
    void SetFlowControl(TCommFlowControl flow) override;
    // Kept for the line setting; the POSIX terminal has no event character.
    char EventChar() const { return FEventChar; }
    void SetEventChar(char eventChar) override { FEventChar = eventChar; }

    // ECommsError texts: "Заданный порт уже открыт!", "Невозможно открыть
    // порт!", "Задан не COM-порт", "Неверно заданы параметры порта!"; a port
    // the user may not open, or one held by another program, adds to the
    // second what to do (port_open_failure.h).
    bool Open() override;
    void Close() override;
    // True from a successful Open to Close, also after the device has gone
    // away (it then delivers and writes nothing until reopened, and the
    // line error handler has been told).
    bool Connected() const override { return FConnected; }
    // The device file Open uses for PortName.
    QString DevicePath() const;

    bool Write(const uint8_t *data, size_t count) override;
    void PurgeOutput() override;
    void PurgeInput() override;
    bool SetLine(TCommLine line) override;

    void SetOnReceiveData(ReceiveHandler handler) override { FOnReceive = std::move(handler); }
    void SetOnLineError(LineErrorHandler handler) override { FOnLineError = std::move(handler); }

private:
    bool ApplyLineSettings();
    void Deliver();
    void LineFailed();

    QSerialPort *FSerial;
    QString FPortName = QStringLiteral("COM2");
    int FBaudRate = 9600;
    TCommParity FParity = TCommParity::None;
    TCommFlowControl FFlow = TCommFlowControl::None;
    char FEventChar = 0;

    bool FConnected = false;
    // The device failed while open: reading and writing have stopped.
    bool FFailed = false;
    bool FDelivering = false;
    ReceiveHandler FOnReceive;
    LineErrorHandler FOnLineError;
    // Cleared by the destructor, for calls still on the stack.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace vrs
