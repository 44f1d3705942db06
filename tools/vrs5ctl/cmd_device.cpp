// The device commands: the programmer's flows, run from the command line.
#include "command.h"
#include "command_line.h"
#include "batch.h"
#include "device_session.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_types.h"
#include "journal/journal.h"
#include "programmer/firmware_image.h"
#include "programmer/port_discovery.h"

#include <QFile>

namespace vrs::ctl {

namespace {

bool runTransfer(DeviceSession &session)
{
    session.Controller().RunTransfer();
    return true;
}

} // namespace

int cmdPorts(const CommandArgs &args)
{
    if (!args.positional().isEmpty())
        return usageError(QStringLiteral("ports takes no arguments"));
    const bool all = args.isSet(QStringLiteral("all"));
    const PortList list = RefreshPortList(all, QString());
    if (list.IsEmpty()) {
        fail(QString::fromUtf8(kNoPortsText)
             + (all ? QString() : QStringLiteral(" (--all покажет порты любых устройств)")));
        return kExitDeviceFailed;
    }
    QByteArray text;
    for (const PortRecord &port : list.ports)
        text += (port.name + QLatin1Char('\t') + port.path + QLatin1Char('\t') + port.description).toUtf8() + '\n';
    return writeStdout(text) ? kExitOk : kExitDeviceFailed;
}

namespace {

// Questions of several devices cannot be asked on one terminal, so a batch
// of a command that asks needs its answers given beforehand.
bool answersGivenForBatch(const CommandArgs &args, const DeviceArgs &a)
{
    if (!isBatch(a) || a.answer != TerminalPrompt::Preset::None)
        return true;
    usageError(QStringLiteral("%1 on several devices needs --yes or --no: their questions cannot be asked "
                              "on one terminal")
                   .arg(QLatin1String(args.command().name)));
    return false;
}

} // namespace

int cmdInfo(const CommandArgs &args)
{
    DeviceArgs a;
    if (!readDeviceArgs(args, &a))
        return kExitUsage;
    if (!a.files.isEmpty())
        return usageError(QStringLiteral("info takes no arguments"));
    QStringList ports;
    if (!resolvePorts(a, &ports))
        return kExitDeviceFailed;
    // Write mode, so that the set-up asks for the packet size.
    if (isBatch(a))
        return runBatch(a, ports, {dtNone, pmWriteConfig, QByteArray(), {}, true, {}});

    DeviceSession session(a, ports.first(), dtNone, pmWriteConfig);
    QByteArray text;
    // Taken while connected: a disconnection empties the serial number.
    const bool ok = session.Run([&] {
        ProgrammerController &ctl = session.Controller();
        text = "serial=" + ctl.SerialNumber().toUtf8() + "\npacket-size="
            + QByteArray::number(ctl.Collector().MaxPacketSize()) + '\n';
        session.Finish(true);
        return true;
    });
    return ok && writeStdout(text) ? kExitOk : kExitDeviceFailed;
}

int cmdRead(const CommandArgs &args)
{
    DeviceArgs a;
    if (!readDeviceArgs(args, &a))
        return kExitUsage;
    if (!a.files.isEmpty())
        return usageError(QStringLiteral("read takes no arguments; -o names the file"));
    if (a.type.isEmpty())
        return usageError(QStringLiteral("read needs --type"));
    const DeviceType wanted = deviceTypeFromName(a.type);
    if (wanted == dtNone)
        return usageError(unknownTypeText(a.type));
    if (a.force && a.output.isEmpty())
        return usageError(QStringLiteral("--force goes with -o"));
    // Refused before the device is touched, and checked again when the
    // read is done: the file may have appeared meanwhile.
    if (!outputAllowed(a))
        return kExitDeviceFailed;
    QByteArray answer;
    std::optional<TJournalRecord> record;
    if (!readDeviceText(a, wanted, &answer, &record))
        return kExitDeviceFailed;
    if (answer.isEmpty()) {
        fail(QStringLiteral("В устройстве нет конфигурации."));
        return kExitDeviceFailed;
    }
    JsonValue set;
    if (!parseDeviceSet(answer, &set))
        return kExitDeviceFailed;
    // As the main window's read: a PLM read takes an NTRV or ZMT member when
    // the device has no PLM one, an NTRV read a ZMT member.
    const DeviceType found = RecognizeDeviceType(set, wanted);
    if (found == dtNone) {
        fail(QStringLiteral("В конфигурации устройства нет настроек %1.").arg(deviceTypeTitle(wanted)));
        return kExitDeviceFailed;
    }
    if (found != wanted)
        note(QStringLiteral("В устройстве нет настроек %1; прочитаны настройки %2.")
                 .arg(deviceTypeTitle(wanted), deviceTypeTitle(found)));
    JsonValue root;
    QString message;
    if (!loadDocument(found, set, &root, &message)) {
        fail(QStringLiteral("Настройки %1 из устройства не загружаются: %2").arg(deviceTypeTitle(found), message));
        return kExitDeviceFailed;
    }
    if (a.output.isEmpty())
        return writeDocument(PrintReadable(root)) ? kExitOk : kExitDeviceFailed;
    QString error;
    if (!outputAllowed(a))
        return kExitDeviceFailed;
    if (!WriteConfigFile(a.output, root, &error)) {
        fail(error);
        return kExitDeviceFailed;
    }
    // The file the read went into, with the bytes as they reached the disk.
    if (record) {
        QFile saved(a.output);
        if (saved.open(QIODevice::ReadOnly)) {
            record->file = journalFileName(a.output);
            record->fileSha256 = Sha256Hex(saved.readAll());
            TJournal &journal = processJournal(a.journalServer);
            journal.Put(*record);
            journal.Sync();
        }
    }
    return kExitOk;
}

int cmdWrite(const CommandArgs &args)
{
    DeviceArgs a;
    if (!readDeviceArgs(args, &a))
        return kExitUsage;
    if (a.files.size() != 1)
        return usageError(QStringLiteral("write takes one FILE"));
    if (!answersGivenForBatch(args, a))
        return kExitUsage;
    const QString &file = a.files.first();
    // The file is checked whole before the device is touched.
    JsonValue root;
    JsonValue rebuilt;
    DeviceType type = dtNone;
    QByteArray bytes;
    if (!readDocument(file, &root, &type, &rebuilt, &bytes))
        return kExitDeviceFailed;
    if (!writeDespiteFindings(a, file, rebuilt))
        return kExitDeviceFailed;
    const QByteArray document = PrintCompact(rebuilt);
    const QString source = journalFileName(file);
    if (isBatch(a)) {
        QStringList ports;
        if (!resolvePorts(a, &ports))
            return kExitDeviceFailed;
        // Each port's session keeps that device's set before writing, as a
        // write on its own does.
        const auto write = [source, bytes](DeviceSession &s) {
            s.Recorder().SetSource(source, bytes);
            return runTransfer(s);
        };
        return runBatch(a, ports, {type, pmWriteConfig, document, write, false, {}});
    }
    return runConfigWrite(a, type, document, false, source, bytes);
}

int runConfigWrite(const DeviceArgs &args, DeviceType type, const QByteArray &document, bool replaceWholeSet,
                   const QString &source, const QByteArray &bytes)
{
    QString port;
    if (!resolvePort(args.ports.first(), &port))
        return kExitDeviceFailed;
    DeviceSession session(args, port, type, pmWriteConfig, document);
    session.Controller().SetReplaceWholeSet(replaceWholeSet);
    return session.Run([&] {
        session.Recorder().SetSource(source, bytes);
        return runTransfer(session);
    }) ? kExitOk : kExitDeviceFailed;
}

int cmdFlash(const CommandArgs &args)
{
    DeviceArgs a;
    if (!readDeviceArgs(args, &a))
        return kExitUsage;
    if (a.files.size() != 1)
        return usageError(QStringLiteral("flash takes one FILE.vff"));
    if (a.files.first() == QLatin1String("-"))
        return usageError(QStringLiteral("flash reads no firmware from standard input"));
    if (!answersGivenForBatch(args, a))
        return kExitUsage;
    const QString &file = a.files.first();
    // A file that fails its checks is refused before connecting, so the
    // device is not even woken up for it.
    QByteArray bytes;
    if (!readInput(file, &bytes))
        return kExitDeviceFailed;
    {
        FirmwareImage image;
        QString error;
        if (!ParseFirmwareImage(bytes, &image, &error)) {
            fail(file, error);
            return kExitDeviceFailed;
        }
    }
    QStringList ports;
    if (!resolvePorts(a, &ports))
        return kExitDeviceFailed;
    // Every device gets the bytes checked above, even if the file changes
    // on disk meanwhile.
    const auto flash = [bytes, source = journalFileName(file)](DeviceSession &s) {
        QString error;
        s.Recorder().SetSource(source, bytes);
        return s.Controller().LoadFirmware(bytes, &error);
    };
    if (isBatch(a))
        return runBatch(a, ports, {dtNone, pmFirmware, QByteArray(), flash, false, {}});
    DeviceSession session(a, ports.first(), dtNone, pmFirmware);
    return session.Run([&] { return flash(session); }) ? kExitOk : kExitDeviceFailed;
}

} // namespace vrs::ctl
