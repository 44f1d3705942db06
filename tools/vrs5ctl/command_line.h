#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace vrs::ctl {

struct TCommand;

// The command line of one run, parsed: the command's options with their
// values, and its arguments.  Options given before the command (the global
// ones) are found here as well as those after it.
class TCommandArgs {
public:
    TCommandArgs(const TCommand &command, QMap<QString, QStringList> options, QStringList positional)
        : FCommand(command), FOptions(std::move(options)), FPositional(std::move(positional))
    {
    }

    const TCommand &Command() const { return FCommand; }
    bool isSet(const QString &name) const { return FOptions.contains(name); }
    // The value of an option given once; empty when it was not given.
    QString value(const QString &name) const { return FOptions.value(name).value(0); }
    // Every value of a repeatable option, in order.
    QStringList values(const QString &name) const { return FOptions.value(name); }
    const QStringList &Positional() const { return FPositional; }

private:
    const TCommand &FCommand;
    QMap<QString, QStringList> FOptions;
    QStringList FPositional;
};

// Prints "vrs5ctl: WHAT; see vrs5ctl --help" on standard error: a wrong
// command line in one line that says what is wrong.  Returns the exit status.
int UsageError(const QString &what);

// Parses the arguments after the program name, runs the command they name
// with its handler and returns the exit status.  --help and --version are
// answered here, before the command and after it.
int RunCommandLine(const QStringList &arguments);
// Whether the command the arguments name paints pages, and so needs a
// QGuiApplication; false for anything that is no such command.
bool CommandPaints(const QStringList &arguments);

// The usage of one command, as "vrs5ctl COMMAND --help" prints it.
QString CommandHelp(const TCommand &command);
// The options every command takes, as the help lists them.
QString GlobalOptionsHelp();

} // namespace vrs::ctl
