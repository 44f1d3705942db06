/*
 * Runs one command against several ports at once and reports how each port ended, as text or JSON
 * on standard output. RunBatch builds a session per port, with its console bound to one row of a
 * shared board. It starts them all in a single event loop and quits that loop when the last one
 * emits Finished. It then collects outcomes and runs the after hook. It tears down the sessions
 * and the board before writing the summary.
 */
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

bool IsBatch(const TDeviceArgs &args)
{
    // --json counts as a batch even for one port, so its output is always the summary array.
    return args.ports.size() > 1 || args.allPorts || args.json;
}

bool ResolvePorts(const TDeviceArgs &args, QStringList *ports)
{
    ports->clear();
    if (args.allPorts) {
        // false lists only the filtered ports, as `ports` does without --all.
        const TPortList list = RefreshPortList(false, QString());
        if (list.IsEmpty()) {
            Fail(QString::fromUtf8(kNoPortsText));
            return false;
        }
        for (const TPortRecord &record : list.ports)
            *ports << record.name;
        return true;
    }
    QStringList places;
    for (const QString &given : args.ports) {
        QString port;
        if (!ResolvePort(given, &port))
            return false;
        // Compares canonical paths, so one device named two ways (e.g. through a symlink) is
        // refused. canonicalFilePath is empty for a path that does not exist, and then the
        // resolved name is compared as it is.
        const QString canonical = QFileInfo(port).canonicalFilePath();
        const QString place = canonical.isEmpty() ? port : canonical;
        if (places.contains(place)) {
            Fail(QStringLiteral("Порт «%1» указан дважды.").arg(given));
            return false;
        }
        places << place;
        *ports << port;
    }
    return true;
}

QByteArray SummaryText(const std::vector<TBatchOutcome> &outcomes)
{
    QByteArray text;
    for (const TBatchOutcome &o : outcomes) {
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

QByteArray SummaryJson(const std::vector<TBatchOutcome> &outcomes)
{
    QJsonArray array;
    for (const TBatchOutcome &o : outcomes) {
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

int RunBatch(const TDeviceArgs &args, const QStringList &ports, const TBatchJob &batch)
{
    std::vector<TBatchOutcome> outcomes;
    {
        TBatchBoard board(ports);
        std::vector<std::unique_ptr<TDeviceSession>> sessions;
        QEventLoop loop;
        int running = 0;
        for (int i = 0; i < ports.size(); ++i) {
            sessions.push_back(std::make_unique<TDeviceSession>(args, ports[i], batch.type, batch.mode,
                                                               batch.document,
                                                               std::make_unique<TPortConsole>(board, i)));
            // Each Finished counts down the shared counter; the last one ends loop.exec().
            QObject::connect(sessions.back().get(), &TDeviceSession::Finished, &loop, [&] {
                if (--running == 0)
                    loop.quit();
            });
        }
        // Relays Ctrl-C to every session until the end of the block.
        TInterruptGuard interrupt([&] {
            for (const auto &session : sessions)
                session->Interrupted();
        });
        // Set after every session is connected and before any starts, so the count reaches zero
        // only once all have finished.
        running = int(sessions.size());
        for (const auto &session : sessions) {
            TDeviceSession *s = session.get();
            // The wrapper binds each session's own pointer to the shared job function. An empty
            // batch.job gives an empty Job.
            s->Start(batch.job ? TDeviceSession::Job([s, &batch] { return batch.job(*s); }) : TDeviceSession::Job());
        }
        loop.exec();

        for (const auto &session : sessions) {
            TBatchOutcome o;
            o.port = session->Port();
            o.serial = session->SerialNumber();
            o.ok = session->Succeeded();
            // The after hook runs only for a session that succeeded. A non-empty answer turns it
            // into a failure and is also printed on that port's line.
            if (o.ok && batch.after) {
                o.error = batch.after(*session);
                o.ok = o.error.isEmpty();
                if (!o.ok)
                    session->Out().Line(o.error);
            }
            // The session's own reason is used only when the after hook gave none.
            if (!o.ok && o.error.isEmpty())
                o.error = session->FailureReason();
            if (o.ok && batch.withPacketSize)
                o.packetSize = session->Controller().Collector().MaxPacketSize();
            outcomes.push_back(std::move(o));
        }
        // Sessions are destroyed while the board their consoles refer to still exists. Clear then
        // takes the rows off the terminal before the summary is printed.
        sessions.clear();
        board.Clear();
    }
    const bool allOk = std::all_of(outcomes.begin(), outcomes.end(), [](const TBatchOutcome &o) { return o.ok; });
    const QByteArray summary = args.json ? SummaryJson(outcomes) : SummaryText(outcomes);
    // Parsed as (WriteStdout && allOk). A failed write of the summary also gives
    // kExitDeviceFailed.
    return WriteStdout(summary) && allOk ? kExitOk : kExitDeviceFailed;
}

} // namespace vrs::ctl
