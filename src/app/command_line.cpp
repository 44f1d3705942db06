/*
 * Declares the configurator's options on a QCommandLineParser and answers the command lines that
 * end the run in the terminal. Each AnswerCommandLine call builds its own parser through
 * DeclareCommandLine, so it judges the same options the run later processes.
 */
#include "app/command_line.h"

#include "cli/program_options.h"

#include <QCommandLineParser>

#include <algorithm>

namespace vrs {

namespace {

const char kProgram[] = "vrs5-configurator";
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// Qt's options are single-dash words; ours are all "--" or "-h".
bool MayHoldQtOptions(const QStringList &arguments)
{
    // Starts after arguments[0], the program, so the list must hold at least that one entry.
    return std::any_of(arguments.begin() + 1, arguments.end(), [](const QString &a) {
        // "-platform" matches, being longer than two with a letter after the dash; "--demo" does
        // not, since its second character is a dash, and neither does "-h", which is only two
        // long.
        return a.size() > 2 && a.startsWith(u'-') && a[1].isLetter();
    });
}

} // namespace

void DeclareCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Creates and edits configurations of PLM-3, NTRV-3 and ZMT devices, keeps them in\n"
        ".vr5 files, writes them into a device and reads them back over the VRS-5 USB\n"
        "adapter, and loads firmware (.vff) into a device."));
    parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Show this help and exit.")});
    parser.addOption({kVersion, QStringLiteral("Show the version and exit.")});
    parser.addOption({QStringLiteral("demo"),
                      QStringLiteral("Start a simulated device with a configuration of every type "
                                     "and list it in the port list, for this run.")});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Configuration files (.vr5) to open."),
                                 QStringLiteral("[files...]"));
}

std::optional<int> AnswerCommandLine(const QStringList &arguments, bool beforeQt)
{
    QCommandLineParser parser;
    DeclareCommandLine(parser);
    if (!parser.parse(arguments)) {
        // A failure before Qt with a possible Qt option is not reported yet.
        if (beforeQt && MayHoldQtOptions(arguments))
            return std::nullopt;
        return cli::UsageError(kProgram, cli::ParseError(parser));
    }
    if (parser.isSet(kHelp))
        return cli::PrintHelp(
            cli::HelpWithUsage(parser, QStringLiteral("Usage: %1 [options] [files...]").arg(QLatin1String(kProgram))));
    if (parser.isSet(kVersion))
        return cli::PrintVersion(kProgram);
    // Neither help nor version was asked, so the caller goes on to start the program.
    return std::nullopt;
}

} // namespace vrs
