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

bool RunTransfer(TDeviceSession &session)
{
    session.Controller().RunTransfer();
    return true;
}

} // namespace

int CmdPorts(const TCommandArgs &args)
{
    if (!args.Positional().isEmpty())
        return UsageError(QStringLiteral("ports takes no arguments"));
    const bool all = args.isSet(QStringLiteral("all"));
    const TPortList list = RefreshPortList(all, QString());
    if (list.IsEmpty()) {
        Fail(QString::fromUtf8(kNoPortsText)
             + (all ? QString() : QStringLiteral(" (--all покажет порты любых устройств)")));
        return kExitDeviceFailed;
    }
    QByteArray text;
    for (const TPortRecord &port : list.ports)
        text += (port.name + QLatin1Char('\t') + port.path + QLatin1Char('\t') + port.description).toUtf8() + '\n';
    return WriteStdout(text) ? kExitOk : kExitDeviceFailed;
}

namespace {

// Questions of several devices cannot be asked on one terminal, so a batch
// of a command that asks needs its answers given beforehand.
bool AnswersGivenForBatch(const TCommandArgs &args, const TDeviceArgs &a)
{
    if (!IsBatch(a) || a.answer != TTerminalPrompt::Preset::None)
        return true;
    UsageError(QStringLiteral("%1 on several devices needs --yes or --no: their questions cannot be asked "
                              "on one terminal")
                   .arg(QLatin1String(args.Command().name)));
    return false;
}

} // namespace

int CmdInfo(const TCommandArgs &args)
{
    TDeviceArgs a;
    if (!ReadDeviceArgs(args, &a))
        return kExitUsage;
    if (!a.files.isEmpty())
        return UsageError(QStringLiteral("info takes no arguments"));
    QStringList ports;
    if (!ResolvePorts(a, &ports))
        return kExitDeviceFailed;
    // Write mode, so that the set-up asks for the packet size.
    if (IsBatch(a))
        return RunBatch(a, ports, {dtNone, pmWriteConfig, QByteArray(), {}, true, {}});

    TDeviceSession session(a, ports.first(), dtNone, pmWriteConfig);
    QByteArray text;
    // Taken while connected: a disconnection empties the serial number.
    const bool ok = session.Run([&] {
        TProgrammerController &ctl = session.Controller();
        text = "serial=" + ctl.SerialNumber().toUtf8() + "\npacket-size="
            + QByteArray::number(ctl.Collector().MaxPacketSize()) + '\n';
        session.Finish(true);
        return true;
    });
    return ok && WriteStdout(text) ? kExitOk : kExitDeviceFailed;
}

int CmdRead(const TCommandArgs &args)
{
    TDeviceArgs a;
    if (!ReadDeviceArgs(args, &a))
        return kExitUsage;
    if (!a.files.isEmpty())
        return UsageError(QStringLiteral("read takes no arguments; -o names the file"));
    if (a.type.isEmpty())
        return UsageError(QStringLiteral("read needs --type"));
    const TDeviceType wanted = DeviceTypeFromName(a.type);
    if (wanted == dtNone)
        return UsageError(UnknownTypeText(a.type));
    if (a.force && a.output.isEmpty())
        return UsageError(QStringLiteral("--force goes with -o"));
    // Refused before the device is touched, and checked again when the
    // read is done: the file may have appeared meanwhile.
    if (!OutputAllowed(a))
        return kExitDeviceFailed;
    QByteArray answer;
    std::optional<TJournalRecord> record;
    if (!ReadDeviceText(a, wanted, &answer, &record))
        return kExitDeviceFailed;
    if (answer.isEmpty()) {
        Fail(QStringLiteral("В устройстве нет конфигурации."));
        return kExitDeviceFailed;
    }
    TJsonValue set;
    if (!ParseDeviceSet(answer, &set))
        return kExitDeviceFailed;
    // As the main window's read: a PLM read takes an NTRV or ZMT member when
    // the device has no PLM one, an NTRV read a ZMT member.
    const TDeviceType found = RecognizeDeviceType(set, wanted);
    if (found == dtNone) {
        Fail(QStringLiteral("В конфигурации устройства нет настроек %1.").arg(DeviceTypeTitle(wanted)));
        return kExitDeviceFailed;
    }
    if (found != wanted)
        Note(QStringLiteral("В устройстве нет настроек %1; прочитаны настройки %2.")
                 .arg(DeviceTypeTitle(wanted), DeviceTypeTitle(found)));
    TJsonValue root;
    QString message;
    if (!LoadDocument(found, set, &root, &message)) {
        Fail(QStringLiteral("Настройки %1 из устройства не загружаются: %2").arg(DeviceTypeTitle(found), message));
        return kExitDeviceFailed;
    }
    if (a.output.isEmpty())
        return WriteDocument(PrintReadable(root)) ? kExitOk : kExitDeviceFailed;
    QString error;
    if (!OutputAllowed(a))
        return kExitDeviceFailed;
    if (!WriteConfigFile(a.output, root, &error)) {
        Fail(error);
        return kExitDeviceFailed;
    }
    // The file the read went into, with the bytes as they reached the disk.
    if (record) {
        QFile saved(a.output);
        if (saved.open(QIODevice::ReadOnly)) {
            record->file = JournalFileName(a.output);
            record->fileSha256 = Sha256Hex(saved.readAll());
            TJournal &journal = ProcessJournal(a.journalServer);
            journal.Put(*record);
            journal.Sync();
        }
    }
    return kExitOk;
}

int CmdWrite(const TCommandArgs &args)
{
    TDeviceArgs a;
    if (!ReadDeviceArgs(args, &a))
        return kExitUsage;
    if (a.files.size() != 1)
        return UsageError(QStringLiteral("write takes one FILE"));
    if (!AnswersGivenForBatch(args, a))
        return kExitUsage;
    const QString &file = a.files.first();
    // The file is checked whole before the device is touched.
    TJsonValue root;
    TJsonValue rebuilt;
    TDeviceType type = dtNone;
    QByteArray bytes;
    if (!ReadDocument(file, &root, &type, &rebuilt, &bytes))
        return kExitDeviceFailed;
    if (!WriteDespiteFindings(a, file, rebuilt))
        return kExitDeviceFailed;
    const QByteArray document = PrintCompact(rebuilt);
    const QString source = JournalFileName(file);
    if (IsBatch(a)) {
        QStringList ports;
        if (!ResolvePorts(a, &ports))
            return kExitDeviceFailed;
        // Each port's session keeps that device's set before writing, as a
        // write on its own does.
        const auto write = [source, bytes](TDeviceSession &s) {
            s.Recorder().SetSource(source, bytes);
            return RunTransfer(s);
        };
        return RunBatch(a, ports, {type, pmWriteConfig, document, write, false, {}});
    }
    return RunConfigWrite(a, type, document, false, source, bytes);
}

int RunConfigWrite(const TDeviceArgs &args, TDeviceType type, const QByteArray &document, bool replaceWholeSet,
                   const QString &source, const QByteArray &bytes)
{
    QString port;
    if (!ResolvePort(args.ports.first(), &port))
        return kExitDeviceFailed;
    TDeviceSession session(args, port, type, pmWriteConfig, document);
    session.Controller().SetReplaceWholeSet(replaceWholeSet);
    return session.Run([&] {
        session.Recorder().SetSource(source, bytes);
        return RunTransfer(session);
    }) ? kExitOk : kExitDeviceFailed;
}

int CmdFlash(const TCommandArgs &args)
{
    TDeviceArgs a;
    if (!ReadDeviceArgs(args, &a))
        return kExitUsage;
    if (a.files.size() != 1)
        return UsageError(QStringLiteral("flash takes one FILE.vff"));
    if (a.files.first() == QLatin1String("-"))
        return UsageError(QStringLiteral("flash reads no firmware from standard input"));
    if (!AnswersGivenForBatch(args, a))
        return kExitUsage;
    const QString &file = a.files.first();
    // A file that fails its checks is refused before connecting, so the
    // device is not even woken up for it.
    QByteArray bytes;
    if (!ReadInput(file, &bytes))
        return kExitDeviceFailed;
    {
        TFirmwareImage image;
        QString error;
        if (!ParseFirmwareImage(bytes, &image, &error)) {
            Fail(file, error);
            return kExitDeviceFailed;
        }
    }
    QStringList ports;
    if (!ResolvePorts(a, &ports))
        return kExitDeviceFailed;
    // Every device gets the bytes checked above, even if the file changes
    // on disk meanwhile.
    const auto flash = [bytes, source = JournalFileName(file)](TDeviceSession &s) {
        QString error;
        s.Recorder().SetSource(source, bytes);
        return s.Controller().LoadFirmware(bytes, &error);
    };
    if (IsBatch(a))
        return RunBatch(a, ports, {dtNone, pmFirmware, QByteArray(), flash, false, {}});
    TDeviceSession session(a, ports.first(), dtNone, pmFirmware);
    return session.Run([&] { return flash(session); }) ? kExitOk : kExitDeviceFailed;
}

} // namespace vrs::ctl
