/*
 * Parses the simulated device's command line into TDeviceOptions. Each option is declared from the
 * kOptions table and read back by the same name, and whole-number options go through a second
 * table of name, inclusive minimum and target field. Checks run in a fixed order and return at the
 * first error with a one-line message. Only full success copies the built options into *options;
 * any error leaves it untouched. Checks for options that exclude or need each other come after the
 * single values have parsed.
 */
#include "device_options.h"

#include "cli/program_options.h"

#include <QCommandLineParser>
#include <QFile>

namespace vrs::devsim {

namespace {

// One row per option, in the order the help text lists them.  A row with
// an empty value name is a plain switch.
struct TOptionDeclaration {
    const char *name;
    const char *valueName;
    const char *description;
};

// Each name here must match, letter for letter, the string the parsing code below passes to isSet,
// value and values, since no option has a variable of its own.
const TOptionDeclaration kOptions[] = {
    {"serial", "TEXT",
     "Serial number the device reports (default SIM00001). "
     "An empty text: the device has none and answers 0xFF."},
    {"packet-size", "N", "Packet size answered to the packet-size query (default 1024)."},
    {"no-packet-size", "",
     "Never answer the packet-size query, like a device outside its loader."},
    {"config-json", "FILE",
     "Store the bytes of FILE as configuration text, in an image with a correct CRC-32."},
    {"config-text", "TEXT", "As --config-json, with the text given on the command line."},
    {"config-bad-crc", "", "Store the preloaded configuration with a wrong CRC-32."},
    {"erased", "", "Start with an erased configuration area (the default)."},
    {"ready-interval", "MS",
     "Quiet time in ms after which the device sends a ready frame, "
     "once the host has replied to the last one (default 20)."},
    {"baud", "N", "Pace the device's output at N baud, 10 bits per byte (default: unpaced)."},
    {"answer-delay", "MS", "Wait MS before sending each answer (default 0)."},
    {"drop-every", "N", "Fault: leave every Nth request unanswered, as if lost on the line."},
    {"drop", "LIST",
     "Fault: leave the requests with these 1-based numbers unanswered "
     "(comma-separated list; may be repeated)."},
    {"junk", "N", "Fault: send N junk bytes before every frame."},
    {"split", "N", "Fault: send every frame in pieces of N bytes."},
    {"split-pause", "MS", "Pause in ms between the pieces of --split (default 0)."},
    {"silent-after", "N",
     "Fault: after answering N requests send nothing more, not even ready frames."},
    {"loader-delay", "MS",
     "Fault: a device that enters its loader only MS ms after it is first asked the packet size "
     "(the user switches it when told): until then packet-size queries go unanswered."},
    {"noise", "N",
     "Fault: one burst of N bytes of line noise (frame markers included, never a whole frame), "
     "as from a device rebooting."},
    {"noise-after", "N", "Send the --noise burst right after the Nth answer (default 1)."},
    {"answer-repeats", "",
     "Fault: answer every request, also a repeat that crossed a ready frame and more "
     "than one request per ready frame."},
    {"dump", "FILE",
     "Write the device's memory and command log as JSON to FILE at exit "
     "(also on SIGTERM and SIGINT) and on SIGUSR1."},
    {"register", "",
     "List the terminal in the port registry ($XDG_RUNTIME_DIR/vrs5-devsim/<pid>.port) "
     "until exit."},
    {"description", "TEXT",
     "Description of the terminal in the port registry (default \"VRS-5 simulated device\")."},
    {"verbose", "", "Log every request and its outcome to stderr."},
};

// Ties a whole-number option to its inclusive minimum and to the field of the local TDeviceOptions
// it fills.
struct TIntOption {
    const char *name;
    int minimum;
    int *target;
};

// Base 0 takes C prefixes, so "0x10" reads as 16 and "010" as 8; on failure *value keeps its old
// contents, leaving the default in place.
bool ParseInt(const QString &text, int minimum, int *value)
{
    bool ok = false;
    const int parsed = text.toInt(&ok, 0);
    if (!ok || parsed < minimum)
        return false;
    *value = parsed;
    return true;
}

// Parsing as 64-bit first lets the range check see overflow: "4294967296" is rejected instead of
// wrapping to 0.
bool ParseU32(const QString &text, uint32_t *value)
{
    bool ok = false;
    const qulonglong parsed = text.toULongLong(&ok, 0);
    if (!ok || parsed > UINT32_MAX)
        return false;
    *value = uint32_t(parsed);
    return true;
}

} // namespace

TParseResult ParseDeviceOptions(const QStringList &arguments, TDeviceOptions *options,
                               QString *text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated VRS-5 family device on a pseudo-terminal.\n"
        "Prints the path of the terminal to open on its first output line, then\n"
        "drives the exchange with ready frames and answers every protocol command\n"
        "from its own memory."));
    // Declared by hand, with both "h" and "help", so -h works too; the table below only gives long
    // names.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    QList<QCommandLineOption> declared{help, version};
    for (const TOptionDeclaration &option : kOptions)
        declared << QCommandLineOption(QString::fromLatin1(option.name),
                                       QString::fromUtf8(option.description),
                                       QString::fromLatin1(option.valueName));
    parser.addOptions(declared);

    if (!parser.parse(arguments)) {
        *text = cli::ParseError(parser);
        return TParseResult::Error;
    }
    if (parser.isSet(help)) {
        *text = cli::HelpWithUsage(parser, QStringLiteral("Usage: vrs5-devsim [options]"));
        return TParseResult::Help;
    }
    // Version leaves text unset; the caller prints the version itself.
    if (parser.isSet(version))
        return TParseResult::Version;
    // Only the first stray argument is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        *text = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return TParseResult::Error;
    }

    // The options have no variables of their own: they go by their names in kOptions.
    const auto isSet = [&parser](const char *name) {
        return parser.isSet(QString::fromLatin1(name));
    };
    const auto value = [&parser](const char *name) {
        return parser.value(QString::fromLatin1(name));
    };
    const auto values = [&parser](const char *name) {
        return parser.values(QString::fromLatin1(name));
    };

    // Starts from the struct defaults, so an option not given keeps its documented default.
    TDeviceOptions o;
    // Each check can then end with a single return that also sets the message.
    auto fail = [text](const QString &message) {
        *text = message;
        return TParseResult::Error;
    };

    if (isSet("serial"))
        o.serial = value("serial").toUtf8();
    // Tested before the number is parsed, so the conflict is reported even if the size is also
    // invalid.
    if (isSet("packet-size") && isSet("no-packet-size"))
        return fail(QStringLiteral("--packet-size and --no-packet-size exclude each other"));
    if (isSet("packet-size")) {
        uint32_t size = 0;
        if (!ParseU32(value("packet-size"), &size))
            return fail(QStringLiteral("--packet-size needs an unsigned 32-bit number"));
        o.packetSize = size;
    }
    // Resetting the optional makes the device leave every packet-size query unanswered.
    if (isSet("no-packet-size"))
        o.packetSize.reset();

    // --erased counts as a source only so it conflicts with the other two; it sets nothing, since
    // configText is already unset by default.
    const int configSources = int(isSet("config-json")) + int(isSet("config-text"))
                              + int(isSet("erased"));
    if (configSources > 1)
        return fail(QStringLiteral("give only one of --config-json, --config-text, --erased"));
    if (isSet("config-json")) {
        QFile file(value("config-json"));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
        o.configText = file.readAll();
    }
    if (isSet("config-text"))
        o.configText = value("config-text").toUtf8();
    // Applied to both sources, after the file is read; an empty text (size 0) passes.
    if (o.configText && uint64_t(o.configText->size()) >= 0x300000u)
        return fail(QStringLiteral("the configuration text must be shorter than 3145728 bytes"));
    o.configBadCrc = isSet("config-bad-crc");
    // Checked after the sources are read, because the wrong CRC is applied to the preloaded text.
    if (o.configBadCrc && !o.configText)
        return fail(QStringLiteral("--config-bad-crc needs --config-json or --config-text"));

    // A minimum of 1 means the "off" value 0 cannot be given explicitly: --baud 0 is rejected
    // although 0 is the unpaced default.
    const TIntOption ints[] = {
        {"ready-interval", 1, &o.readyIntervalMs}, {"baud", 1, &o.baud},
        {"answer-delay", 0, &o.answerDelayMs},     {"drop-every", 1, &o.dropEvery},
        {"junk", 0, &o.junkBytes},                 {"split", 1, &o.splitSize},
        {"split-pause", 0, &o.splitPauseMs},       {"silent-after", 1, &o.silentAfter},
        {"loader-delay", 1, &o.loaderDelayMs},       {"noise", 1, &o.noiseBytes},
        {"noise-after", 1, &o.noiseAfter},
    };
    for (const TIntOption &option : ints) {
        if (isSet(option.name) && !ParseInt(value(option.name), option.minimum, option.target))
            return fail(QStringLiteral("--%1 needs a whole number of at least %2")
                            .arg(QString::fromLatin1(option.name))
                            .arg(option.minimum));
    }
    // These dependency checks follow the value loop, so an invalid value is reported before a
    // missing partner option.
    if (isSet("split-pause") && !isSet("split"))
        return fail(QStringLiteral("--split-pause needs --split"));
    if (isSet("noise-after") && !isSet("noise"))
        return fail(QStringLiteral("--noise-after needs --noise"));

    // Repeated --drop options and their comma lists merge into one set: "--drop 2,5 --drop 5"
    // gives {2, 5}. Empty items such as in "2,,5" are skipped and spaces around numbers are
    // trimmed.
    for (const QString &list : values("drop")) {
        for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int number = 0;
            if (!ParseInt(item.trimmed(), 1, &number))
                return fail(QStringLiteral("--drop needs 1-based request numbers, not \"%1\"").arg(item));
            o.dropList.insert(number);
        }
    }

    o.answerRepeats = isSet("answer-repeats");
    // Stays empty when --dump is not given.
    o.dumpFile = value("dump");
    o.registerPort = isSet("register");
    if (isSet("description"))
        o.registryDescription = value("description");
    o.verbose = isSet("verbose");
    *options = o;
    return TParseResult::Ok;
}

} // namespace vrs::devsim
