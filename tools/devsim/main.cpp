/*
 * Runs the simulator process: parses the options, installs the signal watcher, opens the simulated
 * device's terminal, optionally lists it in the port registry, prints the terminal's path on
 * stdout and then runs the event loop. SIGUSR1 writes a dump while the loop runs; a terminate
 * signal ends the loop, after which one last dump is written and the registry entry removed.
 */
#include "device_dump.h"
#include "device_options.h"
#include "port_registry.h"
#include "signal_watcher.h"
#include "sim_device.h"

#include "cli/program_options.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vrs::devsim;

namespace {

void PrintError(const QString &text)
{
    std::fprintf(stderr, "vrs5-devsim: %s\n", text.toLocal8Bit().constData());
}

void Dump(const TSimDevice &device, const QString &fileName)
{
    QString error;
    // An empty file name means no dump is wanted; a failed write is only reported and never stops
    // the device.
    if (!fileName.isEmpty() && !WriteDump(device, fileName, &error))
        PrintError(QStringLiteral("cannot write dump %1: %2").arg(fileName, error));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vrs5-devsim"));

    TDeviceOptions options;
    QString text;
    switch (ParseDeviceOptions(QCoreApplication::arguments(), &options, &text)) {
    case TParseResult::Help:
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    case TParseResult::Version:
        return vrs::cli::PrintVersion("vrs5-devsim");
    case TParseResult::Error:
        return vrs::cli::UsageError("vrs5-devsim", text);
    case TParseResult::Ok:
        break;
    }

    TSignalWatcher watcher;
    if (!watcher.Install(&text)) {
        PrintError(text);
        return 1;
    }

    TSimDevice device(options);
    if (!device.Start(&text)) {
        PrintError(text);
        return 1;
    }

    TPortRegistryEntry registry;
    registry.SetDescription(options.registryDescription);
    // The entry is written only on request; its failure exits with 1 just as a failed start does.
    if (options.registerPort && !registry.Write(device.PortPath(), options.serial, &text)) {
        PrintError(QStringLiteral("cannot register the port: %1").arg(text));
        return 1;
    }

    std::printf("%s\n", device.PortPath().toLocal8Bit().constData());
    // stdout may be a pipe and so fully buffered; the flush lets a reader get the path before the
    // loop starts.
    std::fflush(stdout);

    // The lambda holds device and options by reference, which is safe because both outlive
    // app.exec().
    QObject::connect(&watcher, &TSignalWatcher::DumpRequested, &device,
                     [&] { Dump(device, options.dumpFile); });
    QObject::connect(&watcher, &TSignalWatcher::TerminateRequested, &app,
                     [] { QCoreApplication::quit(); });

    const int code = app.exec();
    // The dump also runs after a normal quit, so a terminate signal still leaves a dump behind.
    Dump(device, options.dumpFile);
    registry.Remove();
    return code;
}
