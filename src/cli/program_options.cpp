/*
 * Holds the command-line helpers shared by the programs. They format version, usage-error and help
 * output, and they turn a QCommandLineParser failure into a short lower-case phrase. The print
 * helpers return an exit status, so a caller can return their result from main.
 */
#include "cli/program_options.h"

#include "vrs_version.h"

#include <QCommandLineParser>

#include <cstdio>

namespace vrs::cli {

int PrintVersion(const char *program)
{
    std::printf("%s (%s) %s\n", program, kPackageName, kProgramVersion);
    // A failed flush, such as on a closed output, makes the status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int UsageError(const char *program, const QString &what)
{
    std::fprintf(stderr, "%s: %s; see %s --help\n", program, what.toLocal8Bit().constData(), program);
    return kExitUsage;
}

QString OptionName(const QString &name)
{
    // Names longer than one character get two dashes: "o" gives "-o" and "yes" gives "--yes".
    return (name.size() > 1 ? QStringLiteral("--") : QStringLiteral("-")) + name;
}

QString ParseError(const QCommandLineParser &parser)
{
    // An unknown option is named before anything else, using only the first one.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("unknown option ") + OptionName(unknown.first());
    // Qt's own sentence about a missing or unexpected value, made part of a line.
    QString text = parser.errorText();
    // For example, "Missing value after '--port'." becomes "missing value after '--port'", which
    // can follow "program: ".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

QString HelpWithUsage(const QCommandLineParser &parser, const QString &usage)
{
    const QString text = parser.helpText();
    // The cut starts at the first newline and keeps it, so `usage` takes the first line's place.
    return usage + text.mid(text.indexOf(QLatin1Char('\n')));
}

int PrintHelp(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // Returns 1 if not every byte was written or the flush fails.
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
               && std::fflush(stdout) == 0
           ? 0
           : 1;
}

} // namespace vrs::cli
