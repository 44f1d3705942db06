/*
 * Parses the vrs5ctl command line in two passes. A parser that knows only the global options stops
 * at the first positional word, the command's name. A second parser then reads the rest with that
 * command's options plus the global ones. The options of both passes are merged by their first
 * name before --help, --version, repeated options and --settings are handled and the command's
 * handler runs. CommandPaints runs the first pass alone and reports no errors.
 */
#include "command_line.h"

#include "command.h"

#include "cli/program_options.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace vrs::ctl {

namespace {

// Given to each parser as the first argument, as QCommandLineParser skips it as the program name,
// and used in messages.
const char kProgram[] = "vrs5ctl";

// Every option vrs5ctl knows.  A command takes those its row in the command
// table names; a global option is taken by every command and also before
// the command ("vrs5ctl --help", "vrs5ctl --help info").  To add a global
// option, add its row here and read it in the handlers with
// TCommandArgs::value().
struct TKnownOption {
    const char *name;
    const char *alias;        // a second name, or empty
    const char *valueName;    // empty: a switch
    const char *description;  // one line of the command help
    // A global option is added to the parser that runs before the command and to every command's
    // parser, and is listed last in every command help.
    bool global;
};

// Descriptions may hold "{types or}", which ToQt and OptionLine fill in through WithTypeNames.
const TKnownOption kOptions[] = {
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

// Matches the name or the alias; nullptr for a name in no row.
const TKnownOption *FindOption(const QString &name)
{
    for (const TKnownOption &o : kOptions)
        if (name == QLatin1String(o.name) || name == QLatin1String(o.alias))
            return &o;
    return nullptr;
}

// The names in a command's option list; "port..." may be repeated.
struct TCommandOption {
    const TKnownOption *known;
    bool repeatable;
};

QList<TCommandOption> OptionsOf(const TCommand &command)
{
    QList<TCommandOption> list;
    // For "port... tries delay" this gives port (repeatable), then tries and delay.
    for (const QString &word : QString::fromLatin1(command.options).split(u' ', Qt::SkipEmptyParts)) {
        const bool repeatable = word.endsWith(QLatin1String("..."));
        list.append({FindOption(repeatable ? word.chopped(3) : word), repeatable});
    }
    // The global options follow the command's own and are never repeatable.
    for (const TKnownOption &o : kOptions)
        if (o.global)
            list.append({&o, false});
    return list;
}

QCommandLineOption ToQt(const TKnownOption &known)
{
    QStringList names{QString::fromLatin1(known.name)};
    // An empty alias, the empty C string, adds no second name.
    if (*known.alias)
        names << QString::fromLatin1(known.alias);
    // An empty value name makes QCommandLineOption a switch, which takes no value.
    return QCommandLineOption(names, WithTypeNames(known.description), QString::fromLatin1(known.valueName));
}

QString Shown(const TKnownOption &known)
{
    // Alias first, then the name, then the value name after a space.
    QString text = cli::OptionName(QString::fromLatin1(known.name));
    if (*known.alias)
        text = cli::OptionName(QString::fromLatin1(known.alias)) + QStringLiteral(", ") + text;
    if (*known.valueName)
        text += QLatin1Char(' ') + QString::fromLatin1(known.valueName);
    return text;
}

// "  --port P         description", the description wrapped at 79 columns.
QString OptionLine(const TKnownOption &known, bool repeatable)
{
    QString description = WithTypeNames(known.description);
    if (repeatable)
        description += QStringLiteral("; repeated for several devices");
    // 19 is the width of the lead: two spaces, the name padded to 16 and one space.
    const QString indent(19, u' ');
    QString text = QStringLiteral("  ") + Shown(known).leftJustified(16) + u' ';
    qsizetype column = text.size();
    for (const QString &word : description.split(u' ')) {
        // Only a word that would pass column 79 starts a new line, and never the first word after
        // the lead, so a word longer than the line stands alone. Example: at column 75 a
        // four-letter word needs 75 + 1 + 4 = 80 and wraps.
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

const TCommand *FindCommand(const QString &name)
{
    for (const TCommand &c : AllCommands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The options a parser found, by their first name, with a value for each
// time one was given (an empty one for a switch).
QMap<QString, QStringList> FoundOptions(const QCommandLineParser &parser)
{
    QMap<QString, QStringList> found;
    QMap<QString, int> seen;
    // optionNames holds one entry for each time an option was given, under the name used, so "-h"
    // and "--help" both land under "help". The n-th time takes the n-th of its values: "--port a
    // --port b" gives port ["a", "b"]. A switch has no values, and value() gives an empty string.
    for (const QString &name : parser.optionNames()) {
        const QString key = QString::fromLatin1(FindOption(name)->name);
        const QStringList values = parser.values(name);
        found[key] << values.value(seen[key]++);
    }
    return found;
}

// Answers --help and --version; nothing when neither was given.
std::optional<int> AnswerHelp(const QMap<QString, QStringList> &options, const TCommand *command)
{
    // --help comes before --version; a command given makes it that command's help.
    if (options.contains(QStringLiteral("help")))
        return cli::PrintHelp(command ? CommandHelp(*command) : MainHelp());
    if (options.contains(QStringLiteral("version")))
        return cli::PrintVersion(kProgram);
    return std::nullopt;
}

// Global options before the command; the command and what follows it are
// left for the command's own parser.
void AddGlobalOptions(QCommandLineParser &global)
{
    for (const TKnownOption &o : kOptions)
        if (o.global)
            global.addOption(ToQt(o));
    // Everything after the first positional word stays positional, so the command's own options
    // reach the second parser unread.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

} // namespace

int UsageError(const QString &what)
{
    return cli::UsageError(kProgram, what);
}

QString CommandHelp(const TCommand &command)
{
    // The summary's first letter is upper-cased and a full stop is added.
    QString text = QStringLiteral("Usage: vrs5ctl %1 %2\n").arg(QLatin1String(command.name), WithTypeNames(command.synopsis));
    QString summary = QString::fromUtf8(command.summary);
    summary[0] = summary[0].toUpper();
    text += summary + QStringLiteral(".\n");
    if (*command.details)
        text += QLatin1Char('\n') + QString::fromUtf8(command.details);
    text += QStringLiteral("\nOptions:\n");
    // Global options are left out here, as GlobalOptionsHelp appends all of them after the
    // command's own.
    for (const TCommandOption &o : OptionsOf(command))
        if (!o.known->global)
            text += OptionLine(*o.known, o.repeatable);
    return text + GlobalOptionsHelp();
}

QString GlobalOptionsHelp()
{
    QString text;
    for (const TKnownOption &o : kOptions)
        if (o.global)
            text += OptionLine(o, false);
    return text;
}

bool CommandPaints(const QStringList &arguments)
{
    QCommandLineParser global;
    AddGlobalOptions(global);
    // A command line that does not parse, or names no command, gives false without a message;
    // RunCommandLine reports it.
    if (!global.parse(QStringList{QString::fromLatin1(kProgram)} + arguments) || global.positionalArguments().isEmpty())
        return false;
    const TCommand *command = FindCommand(global.positionalArguments().constFirst());
    return command && command->paints;
}

int RunCommandLine(const QStringList &arguments)
{
    QCommandLineParser global;
    AddGlobalOptions(global);
    if (!global.parse(QStringList{QString::fromLatin1(kProgram)} + arguments))
        return UsageError(cli::ParseError(global));
    QMap<QString, QStringList> options = FoundOptions(global);
    QStringList rest = global.positionalArguments();
    if (rest.isEmpty()) {
        // Without a command only --help or --version can answer; anything else is a usage error.
        if (const std::optional<int> answered = AnswerHelp(options, nullptr))
            return *answered;
        return UsageError(QStringLiteral("no command given"));
    }
    const QString name = rest.takeFirst();
    const TCommand *command = FindCommand(name);
    if (!command)
        return UsageError(QStringLiteral("unknown command \"%1\"").arg(name));

    QCommandLineParser parser;
    const QList<TCommandOption> taken = OptionsOf(*command);
    // The command's parser knows its own options and the global ones, so a global option may also
    // come after the command.
    for (const TCommandOption &o : taken)
        parser.addOption(ToQt(*o.known));
    if (!parser.parse(QStringList{QString::fromLatin1(kProgram)} + rest)) {
        if (!parser.unknownOptionNames().isEmpty())
            return UsageError(QStringLiteral("%1 takes no %2").arg(name, cli::OptionName(parser.unknownOptionNames().first())));
        return UsageError(name + QStringLiteral(": ") + cli::ParseError(parser));
    }
    const QMap<QString, QStringList> after = FoundOptions(parser);
    for (auto it = after.begin(); it != after.end(); ++it)
        options[it.key()] += it.value();
    // Help is answered after the merge, so "vrs5ctl --help info" shows the help of info.
    if (const std::optional<int> answered = AnswerHelp(options, command))
        return *answered;
    for (const TCommandOption &o : taken)
        if (!o.repeatable && options.value(QString::fromLatin1(o.known->name)).size() > 1)
            return UsageError(QStringLiteral("%1 given twice").arg(cli::OptionName(QString::fromLatin1(o.known->name))));
    if (options.contains(QStringLiteral("settings"))) {
        // After the check above, --settings has exactly one value.
        const QString file = options.value(QStringLiteral("settings")).constFirst();
        // A file named on purpose that is not there is a mistake, not a
        // first start.
        if (!QFileInfo(file).isFile())
            return UsageError(QStringLiteral("no settings file %1").arg(file));
        SetSettingsFile(file);
    }
    // The handler gets the command's positional words, without its name, and the merged options.
    return command->run(TCommandArgs(*command, std::move(options), parser.positionalArguments()));
}

} // namespace vrs::ctl
