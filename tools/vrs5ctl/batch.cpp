#include "batch.h"

#include "batch_console.h"
#include "command.h"
#include "interrupt_guard.h"

#include "programmer/port_discovery.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrs::ctl {

bool isBatch(const DeviceArgs &args)
{
    return args.ports.size() > 1 || args.allPorts || args.json;
}

bool resolvePorts(const DeviceArgs &args, QStringList *ports)
{
    ports->clear();
    if (args.allPorts) {
        const PortList list = RefreshPortList(false, QString());
        if (list.IsEmpty()) {
            fail(QString::fromUtf8(kNoPortsText));
            return false;
        }
        for (const PortRecord &record : list.ports)
            *ports << record.name;
        return true;
    }
    QStringList places;
    for (const QString &given : args.ports) {
        QString port;
        if (!resolvePort(given, &port))
            return false;
        const QString canonical = QFileInfo(port).canonicalFilePath();
        const QString place = canonical.isEmpty() ? port : canonical;
        if (places.contains(place)) {
            fail(QStringLiteral("Порт «%1» указан дважды.").arg(given));
            return false;
        }
        places << place;
        *ports << port;
    }
    return true;
}

QByteArray summaryText(const std::vector<BatchOutcome> &outcomes)
{
    QByteArray text;
    for (const BatchOutcome &o : outcomes) {
        // One line per port, whatever the reason's own lines.
        QString error = o.error;
        error.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString line = o.port + (o.ok ? QStringLiteral(": ok") : QStringLiteral(": failed: ") + error);
        QStringList details;
        if (!o.serial.isEmpty())
            details << QStringLiteral("S/N ") + o.serial;
        if (o.packetSize)
            details << QStringLiteral("packet size %1").arg(*o.packetSize);
        if (!details.isEmpty())
            line += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
        text += line.toUtf8() + '\n';
    }
    return text;
}

QByteArray summaryJson(const std::vector<BatchOutcome> &outcomes)
{
    QJsonArray array;
    for (const BatchOutcome &o : outcomes) {
        QJsonObject object;
        object[QStringLiteral("port")] = o.port;
        object[QStringLiteral("serial")] = o.serial.isEmpty() ? QJsonValue() : QJsonValue(o.serial);
        object[QStringLiteral("ok")] = o.ok;
        object[QStringLiteral("error")] = o.ok ? QJsonValue() : QJsonValue(o.error);
        if (o.packetSize)
            object[QStringLiteral("packet_size")] = qint64(*o.packetSize);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

int runBatch(const DeviceArgs &args, const QStringList &ports, const BatchJob &batch)
{
    std::vector<BatchOutcome> outcomes;
    {
        BatchBoard board(ports);
        std::vector<std::unique_ptr<DeviceSession>> sessions;
        QEventLoop loop;
        int running = 0;
        for (int i = 0; i < ports.size(); ++i) {
            sessions.push_back(std::make_unique<DeviceSession>(args, ports[i], batch.type, batch.mode,
                                                               batch.document,
                                                               std::make_unique<PortConsole>(board, i)));
            QObject::connect(sessions.back().get(), &DeviceSession::finished, &loop, [&] {
                if (--running == 0)
                    loop.quit();
            });
        }
        InterruptGuard interrupt([&] {
            for (const auto &session : sessions)
                session->Interrupted();
        });
        running = int(sessions.size());
        for (const auto &session : sessions) {
            DeviceSession *s = session.get();
            s->Start(batch.job ? DeviceSession::Job([s, &batch] { return batch.job(*s); }) : DeviceSession::Job());
        }
        loop.exec();

        for (const auto &session : sessions) {
            BatchOutcome o;
            o.port = session->Port();
            o.serial = session->SerialNumber();
            o.ok = session->Succeeded();
            if (o.ok && batch.after) {
                o.error = batch.after(*session);
                o.ok = o.error.isEmpty();
                if (!o.ok)
                    session->Out().Line(o.error);
            }
            if (!o.ok && o.error.isEmpty())
                o.error = session->FailureReason();
            if (o.ok && batch.withPacketSize)
                o.packetSize = session->Controller().Collector().MaxPacketSize();
            outcomes.push_back(std::move(o));
        }
        sessions.clear();
        board.Clear();
    }
    const bool allOk = std::all_of(outcomes.begin(), outcomes.end(), [](const BatchOutcome &o) { return o.ok; });
    const QByteArray summary = args.json ? summaryJson(outcomes) : summaryText(outcomes);
    return writeStdout(summary) && allOk ? kExitOk : kExitDeviceFailed;
}

} // namespace vrs::ctl
