#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace vrs {

class TDAO;

// Line speeds of a serial connection: the device talks at the connection rate
// and expects the line at the idle rate before it is closed.
constexpr int kConnectBaudRate = 10417;
constexpr int kIdleBaudRate = 115200;

// A transport under a link object: moves bytes, knows its address.  Received
// bytes go to the owner's Receive on the GUI thread; a transport that fails
// while connected (the device gone, a read or write error) tells the owner's
// LineLost.  A concrete provider disconnects in its destructor.
class TprDataProvider {
public:
    explicit TprDataProvider(TDAO *owner) : FOwner(owner) {}
    virtual ~TprDataProvider() = default;
    TprDataProvider(const TprDataProvider &) = delete;
    TprDataProvider &operator=(const TprDataProvider &) = delete;

    TDAO *Owner() const { return FOwner; }

    // The full transport address.
    virtual QString GetConnectionName() const = 0;
    // A short name for messages.
    virtual QString GetDisplayName() const = 0;
    virtual void SetConnectionName(const QString &name) = 0;
    // Sets the address from a bare port name.
    virtual void SetPortName(const QString &name) = 0;
    // reason gets the user's explanation of a failure.
    virtual bool Connect(QString &reason) = 0;
    virtual void Disconnect() = 0;
    virtual void Send(const uint8_t *data, size_t count) = 0;

    // The line speed of this connection, used by the next Connect; a
    // provider with a line applies a change to it at once while connected.
    virtual void SetBaudRate(int baudRate) { FBaudRate = baudRate; }
    int BaudRate() const { return FBaudRate; }

private:
    TDAO *FOwner;
    int FBaudRate = kConnectBaudRate;
};

} // namespace vrs
