#pragma once

#include "link/dao.h"
#include "link/provider.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace vrs {

class TMemoryProvider;

// A line with no port under it, shared by whoever scripts the device (tests,
// fuzzing) and the providers that a collector makes over it: what a link
// sends is recorded and handed to OnSend; what the script delivers reaches
// the connected link as received bytes.
// Made with std::make_shared: the providers share it.
class TMemoryLine : public QObject, public std::enable_shared_from_this<TMemoryLine> {
    Q_OBJECT
public:
    using SendHandler = std::function<void(const QByteArray &bytes)>;

    // A factory for TDAO / TTaskCollector / TProgrammerController: every link
    // it makes runs over this line.
    TDAO::ProviderFactory Factory();

    // Connecting fails with this reason while set.
    void Refuse(const QString &reason) { FRefusal = reason; }
    void Accept() { FRefusal.clear(); }

    // Bytes to the connected link now, or (Post) once control is back in the
    // event loop, as a port delivers them.  Nothing while no link is connected.
    void Deliver(const QByteArray &bytes);
    void Post(const QByteArray &bytes);
    // The device goes away: the connected link is told its line is lost.
    void Fail(const QString &reason);

    SendHandler onSend;
    bool Connected() const { return FConnected != nullptr; }
    // Everything sent while connected, one entry per Send.
    QList<QByteArray> sent;
    // Connection names and line speeds each Connect used.
    QStringList connections;
    // Line speeds set on a connected provider, in order.
    QList<int> rateChanges;

private:
    friend class TMemoryProvider;
    QString FRefusal;
    TMemoryProvider *FConnected = nullptr;
};

class TMemoryProvider : public TprDataProvider {
public:
    TMemoryProvider(TDAO *owner, std::shared_ptr<TMemoryLine> line);
    ~TMemoryProvider() override;

    QString GetConnectionName() const override { return FName; }
    QString GetDisplayName() const override;
    void SetConnectionName(const QString &name) override { FName = name; }
    void SetPortName(const QString &name) override { FName = name; }
    bool Connect(QString &reason) override;
    void Disconnect() override;
    void Send(const uint8_t *data, size_t count) override;
    void SetBaudRate(int baudRate) override;

private:
    std::shared_ptr<TMemoryLine> FLine;
    QString FName;
};

} // namespace vrs
