#include "transport/comm32.h"

#include "transport/comms_error.h"
#include "transport/port_open_failure.h"
#include "transport/port_path.h"

#include <QSerialPort>
#include <QTimer>

#include <sys/stat.h>

namespace vrs {

namespace {

QSerialPort::Parity ToQt(TCommParity parity)
{
    switch (parity) {
    case TCommParity::Odd: return QSerialPort::OddParity;
    case TCommParity::Even: return QSerialPort::EvenParity;
    case TCommParity::Mark: return QSerialPort::MarkParity;
    case TCommParity::Space: return QSerialPort::SpaceParity;
    case TCommParity::None: break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl ToQt(TCommFlowControl flow)
{
    switch (flow) {
    case TCommFlowControl::XonXoff: return QSerialPort::SoftwareControl;
    case TCommFlowControl::RtsCts: return QSerialPort::HardwareControl;
    case TCommFlowControl::None: break;
    }
    return QSerialPort::NoFlowControl;
}

} // namespace

TComm32::TComm32()
    : FSerial(new QSerialPort)
{
    QObject::connect(FSerial, &QSerialPort::readyRead, FSerial, [this] { Deliver(); });
    QObject::connect(FSerial, &QSerialPort::errorOccurred, FSerial,
                     [this](QSerialPort::SerialPortError error) {
                         // Modem-line ioctls are refused by pseudo-terminals
                         // and some adapters; only a broken line matters.
                         if (error == QSerialPort::ReadError || error == QSerialPort::WriteError
                             || error == QSerialPort::ResourceError)
                             LineFailed();
                     });
}

TComm32::~TComm32()
{
    *FAlive = false;
    FOnReceive = nullptr;
    FOnLineError = nullptr;
    Close();
    QObject::disconnect(FSerial, nullptr, nullptr, nullptr);
    // Destroyed from inside the port's own signal: let the signal finish.
    if (FDelivering)
        FSerial->deleteLater();
    else
        delete FSerial;
}

QString TComm32::DevicePath() const
{
    return DevicePathForPortName(FPortName);
}

void TComm32::SetBaudRate(int baudRate)
{
    FBaudRate = baudRate;
    if (FConnected)
        ApplyLineSettings();
}

void TComm32::SetParity(TCommParity parity)
{
    FParity = parity;
    if (FConnected)
        ApplyLineSettings();
}

void TComm32::SetFlowControl(TCommFlowControl flow)
{
    FFlow = flow;
    if (FConnected)
        ApplyLineSettings();
}

bool TComm32::ApplyLineSettings()
{
    if (!FSerial->isOpen())
        return false;
    bool ok = FSerial->setBaudRate(FBaudRate);
    ok = FSerial->setDataBits(QSerialPort::Data8) && ok;
    ok = FSerial->setParity(ToQt(FParity)) && ok;
    ok = FSerial->setStopBits(QSerialPort::OneStop) && ok;
    ok = FSerial->setFlowControl(ToQt(FFlow)) && ok;
    return ok;
}

bool TComm32::Open()
{
    if (FConnected)
        throw ECommsError(QStringLiteral("Заданный порт уже открыт!"));

    const QString path = DevicePath();
    struct stat info {};
    if (path.isEmpty() || ::stat(path.toLocal8Bit().constData(), &info) != 0)
        throw ECommsError(QStringLiteral("Невозможно открыть порт!"));
    if (!S_ISCHR(info.st_mode))
        throw ECommsError(QStringLiteral("Задан не COM-порт"));

    // Opening applies whatever the port object last held; start from plain
    // settings so that only our own ones below can be refused.
    FSerial->setPortName(path);
    FSerial->setBaudRate(9600);
    FSerial->setDataBits(QSerialPort::Data8);
    FSerial->setParity(QSerialPort::NoParity);
    FSerial->setStopBits(QSerialPort::OneStop);
    FSerial->setFlowControl(QSerialPort::NoFlowControl);
    FSerial->clearError();
    if (!FSerial->open(QIODevice::ReadWrite)) {
        // A character device that is no terminal (/dev/null, a printer).
        if (FSerial->error() == QSerialPort::UnsupportedOperationError)
            throw ECommsError(QStringLiteral("Задан не COM-порт"));
        // No permission, or held by another program: say which and what to do.
        if (FSerial->error() == QSerialPort::PermissionError)
            throw ECommsError(PortOpenFailureText(path));
        throw ECommsError(QStringLiteral("Невозможно открыть порт!"));
    }

    FConnected = true;
    FFailed = false;
    FSerial->clear(QSerialPort::AllDirections);
    if (!ApplyLineSettings()) {
        FSerial->close();
        FConnected = false;
        throw ECommsError(QStringLiteral("Неверно заданы параметры порта!"));
    }
    FSerial->clearError();
    return true;
}

void TComm32::Close()
{
    if (!FConnected)
        return;
    if (FSerial->isOpen()) {
        FSerial->clear(QSerialPort::AllDirections);
        FSerial->close();
    }
    FConnected = false;
    FFailed = false;
}

bool TComm32::Write(const uint8_t *data, size_t count)
{
    if (!FConnected || FFailed || !FSerial->isOpen())
        return false;
    if (count == 0)
        return true;
    return FSerial->write(reinterpret_cast<const char *>(data), qint64(count)) == qint64(count);
}

void TComm32::PurgeOutput()
{
    if (FConnected && FSerial->isOpen())
        FSerial->clear(QSerialPort::Output);
}

void TComm32::PurgeInput()
{
    if (FConnected && FSerial->isOpen())
        FSerial->clear(QSerialPort::Input);
}

bool TComm32::SetLine(TCommLine line)
{
    if (!FConnected || !FSerial->isOpen())
        return false;
    bool ok = false;
    switch (line) {
    case TCommLine::SetRts: ok = FSerial->setRequestToSend(true); break;
    case TCommLine::ClearRts: ok = FSerial->setRequestToSend(false); break;
    case TCommLine::SetDtr: ok = FSerial->setDataTerminalReady(true); break;
    case TCommLine::ClearDtr: ok = FSerial->setDataTerminalReady(false); break;
    }
    // A refused line ioctl leaves no lasting error on the port.
    FSerial->clearError();
    return ok;
}

void TComm32::Deliver()
{
    // A handler that runs a nested event loop gets no nested call: the loop
    // below picks up whatever arrived meanwhile, keeping the order.
    if (FDelivering)
        return;
    FDelivering = true;
    const std::shared_ptr<bool> alive = FAlive;
    while (FSerial->isOpen()) {
        const QByteArray chunk = FSerial->read(qint64(kMaxChunk));
        if (chunk.isEmpty())
            break;
        if (FOnReceive) {
            const ReceiveHandler handler = FOnReceive;
            handler(reinterpret_cast<const uint8_t *>(chunk.constData()), size_t(chunk.size()));
            if (!*alive)
                return;
        }
    }
    FDelivering = false;
}

void TComm32::LineFailed()
{
    if (!FConnected || FFailed)
        return;
    // The device is gone (unplugged, the other end of a pseudo-terminal
    // closed): its descriptor would report the failure again at every turn
    // of the event loop.  Let go of it; the port counts as open until Close.
    FFailed = true;
    const QString reason = FSerial->errorString();
    const std::shared_ptr<bool> alive = FAlive;
    // Out of the port's own signal: the handler is free to close or destroy
    // this object.
    QTimer::singleShot(0, FSerial, [this, alive, reason] {
        if (!*alive || !FFailed)
            return;
        if (FSerial->isOpen())
            FSerial->close();
        if (FOnLineError) {
            const LineErrorHandler handler = FOnLineError;
            handler(reason);
        }
    });
}

} // namespace vrs
