#include "command_line.h"

#include "command.h"

#include "cli/program_options.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace vrs::ctl {

namespace {

const char kProgram[] = "vrs5ctl";

// Every option vrs5ctl knows.  A command takes those its row in the command
// table names; a global option is taken by every command and also before
// the command ("vrs5ctl --help", "vrs5ctl --help info").  To add a global
// option, add its row here and read it in the handlers with
// CommandArgs::value().
struct OptionSpec {
    const char *name;
    const char *alias;        // a second name, or empty
    const char *valueName;    // empty: a switch
    const char *description;  // one line of the command help
    bool global;
};

const OptionSpec kOptions[] = {
    {"help", "h", "", "show this help", true},
    {"version", "", "", "show the version", true},
    {"settings", "", "FILE", "the configurator's settings file to read instead of this user's: the "
                             "connection attempts, and the site's registration servers that new, rebuild, "
                             "check, lint, read, write, diff and report give a PLM-3 document", true},
    {"journal-db", "", "URL",
     "the team's journal server, postgresql://user@host:port/db (default: the configurator's settings); "
     "the password comes from ~/.pgpass",
     true},
    {"raw", "", "", "show what the file decodes to, also when it is no JSON object", false},
    {"readable", "", "", "the readable layout of configuration files", false},
    {"compact", "", "", "the compact layout sent to devices", false},
    {"force", "", "", "replace OUT when it exists", false},
    {"all", "", "", "every serial port, not only VRS-5 USB adapters", false},
    {"port", "", "P", "a port name from \"vrs5ctl ports --all\" or a device path", false},
    {"all-ports", "", "", "every port \"vrs5ctl ports\" lists", false},
    {"json", "", "", "the result as a JSON array: the summary of the ports, lint's findings, or journal's records", false},
    {"csv", "", "", "the records as CSV", false},
    {"serial", "", "S", "only the records of the device with this serial number", false},
    {"kind", "", "K", "only jobs of this kind: read, write, restore, backup or flash", false},
    {"result", "", "R", "only jobs that ended so: ok, failed, cancelled or interrupted", false},
    {"since", "", "DATE", "only jobs started on this day (YYYY-MM-DD) or later", false},
    {"limit", "", "N", "at most N records", false},
    {"team", "", "", "read the team's journal server instead of this computer's journal", false},
    {"tries", "", "N", "connection attempts (default: the configurator's settings, else 5)", false},
    {"delay", "", "MS", "pause between attempts (default: the settings, else 1000)", false},
    {"yes", "", "", "answer yes to every question of the flow", false},
    {"no", "", "", "answer no to every question of the flow", false},
    {"type", "", "T", "the configuration to read: {types or}", false},
    {"o", "", "OUT", "write the result into OUT", false},
};

const OptionSpec *findOption(const QString &name)
{
    for (const OptionSpec &o : kOptions)
        if (name == QLatin1String(o.name) || name == QLatin1String(o.alias))
            return &o;
    return nullptr;
}

// The names in a command's option list; "port..." may be repeated.
struct CommandOption {
    const OptionSpec *spec;
    bool repeatable;
};

QList<CommandOption> optionsOf(const Command &command)
{
    QList<CommandOption> list;
    for (const QString &word : QString::fromLatin1(command.options).split(u' ', Qt::SkipEmptyParts)) {
        const bool repeatable = word.endsWith(QLatin1String("..."));
        list.append({findOption(repeatable ? word.chopped(3) : word), repeatable});
    }
    for (const OptionSpec &o : kOptions)
        if (o.global)
            list.append({&o, false});
    return list;
}

QCommandLineOption toQt(const OptionSpec &spec)
{
    QStringList names{QString::fromLatin1(spec.name)};
    if (*spec.alias)
        names << QString::fromLatin1(spec.alias);
    return QCommandLineOption(names, withTypeNames(spec.description), QString::fromLatin1(spec.valueName));
}

QString shown(const OptionSpec &spec)
{
    QString text = cli::OptionName(QString::fromLatin1(spec.name));
    if (*spec.alias)
        text = cli::OptionName(QString::fromLatin1(spec.alias)) + QStringLiteral(", ") + text;
    if (*spec.valueName)
        text += QLatin1Char(' ') + QString::fromLatin1(spec.valueName);
    return text;
}

// "  --port P         description", the description wrapped at 79 columns.
QString optionLine(const OptionSpec &spec, bool repeatable)
{
    QString description = withTypeNames(spec.description);
    if (repeatable)
        description += QStringLiteral("; repeated for several devices");
    const QString indent(19, u' ');
    QString text = QStringLiteral("  ") + shown(spec).leftJustified(16) + u' ';
    qsizetype column = text.size();
    for (const QString &word : description.split(u' ')) {
        if (column > indent.size() && column + 1 + word.size() > 79) {
            text += u'\n' + indent;
            column = indent.size();
        } else if (column > indent.size()) {
            text += u' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text + u'\n';
}

const Command *findCommand(const QString &name)
{
    for (const Command &c : allCommands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The options a parser found, by their first name, with a value for each
// time one was given (an empty one for a switch).
QMap<QString, QStringList> foundOptions(const QCommandLineParser &parser)
{
    QMap<QString, QStringList> found;
    QMap<QString, int> seen;
    for (const QString &name : parser.optionNames()) {
        const QString key = QString::fromLatin1(findOption(name)->name);
        const QStringList values = parser.values(name);
        found[key] << values.value(seen[key]++);
    }
    return found;
}

// Answers --help and --version; nothing when neither was given.
std::optional<int> answerHelp(const QMap<QString, QStringList> &options, const Command *command)
{
    if (options.contains(QStringLiteral("help")))
        return cli::PrintHelp(command ? commandHelp(*command) : mainHelp());
    if (options.contains(QStringLiteral("version")))
        return cli::PrintVersion(kProgram);
    return std::nullopt;
}

// Global options before the command; the command and what follows it are
// left for the command's own parser.
void addGlobalOptions(QCommandLineParser &global)
{
    for (const OptionSpec &o : kOptions)
        if (o.global)
            global.addOption(toQt(o));
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

} // namespace

int usageError(const QString &what)
{
    return cli::UsageError(kProgram, what);
}

QString commandHelp(const Command &command)
{
    QString text = QStringLiteral("Usage: vrs5ctl %1 %2\n").arg(QLatin1String(command.name), withTypeNames(command.synopsis));
    QString summary = QString::fromUtf8(command.summary);
    summary[0] = summary[0].toUpper();
    text += summary + QStringLiteral(".\n");
    if (*command.details)
        text += QLatin1Char('\n') + QString::fromUtf8(command.details);
    text += QStringLiteral("\nOptions:\n");
    for (const CommandOption &o : optionsOf(command))
        if (!o.spec->global)
            text += optionLine(*o.spec, o.repeatable);
    return text + globalOptionsHelp();
}

QString globalOptionsHelp()
{
    QString text;
    for (const OptionSpec &o : kOptions)
        if (o.global)
            text += optionLine(o, false);
    return text;
}

bool commandPaints(const QStringList &arguments)
{
    QCommandLineParser global;
    addGlobalOptions(global);
    if (!global.parse(QStringList{QString::fromLatin1(kProgram)} + arguments) || global.positionalArguments().isEmpty())
        return false;
    const Command *command = findCommand(global.positionalArguments().constFirst());
    return command && command->paints;
}

int runCommandLine(const QStringList &arguments)
{
    QCommandLineParser global;
    addGlobalOptions(global);
    if (!global.parse(QStringList{QString::fromLatin1(kProgram)} + arguments))
        return usageError(cli::ParseError(global));
    QMap<QString, QStringList> options = foundOptions(global);
    QStringList rest = global.positionalArguments();
    if (rest.isEmpty()) {
        if (const std::optional<int> answered = answerHelp(options, nullptr))
            return *answered;
        return usageError(QStringLiteral("no command given"));
    }
    const QString name = rest.takeFirst();
    const Command *command = findCommand(name);
    if (!command)
        return usageError(QStringLiteral("unknown command \"%1\"").arg(name));

    QCommandLineParser parser;
    const QList<CommandOption> taken = optionsOf(*command);
    for (const CommandOption &o : taken)
        parser.addOption(toQt(*o.spec));
    if (!parser.parse(QStringList{QString::fromLatin1(kProgram)} + rest)) {
        if (!parser.unknownOptionNames().isEmpty())
            return usageError(QStringLiteral("%1 takes no %2").arg(name, cli::OptionName(parser.unknownOptionNames().first())));
        return usageError(name + QStringLiteral(": ") + cli::ParseError(parser));
    }
    const QMap<QString, QStringList> after = foundOptions(parser);
    for (auto it = after.begin(); it != after.end(); ++it)
        options[it.key()] += it.value();
    if (const std::optional<int> answered = answerHelp(options, command))
        return *answered;
    for (const CommandOption &o : taken)
        if (!o.repeatable && options.value(QString::fromLatin1(o.spec->name)).size() > 1)
            return usageError(QStringLiteral("%1 given twice").arg(cli::OptionName(QString::fromLatin1(o.spec->name))));
    if (options.contains(QStringLiteral("settings"))) {
        const QString file = options.value(QStringLiteral("settings")).constFirst();
        // A file named on purpose that is not there is a mistake, not a
        // first start.
        if (!QFileInfo(file).isFile())
            return usageError(QStringLiteral("no settings file %1").arg(file));
        setSettingsFile(file);
    }
    return command->run(CommandArgs(*command, std::move(options), parser.positionalArguments()));
}

} // namespace vrs::ctl
