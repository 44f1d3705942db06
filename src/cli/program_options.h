#pragma once

#include <QString>

class QCommandLineParser;

namespace vrs::cli {

// The exit status of a wrong command line, in every program.
constexpr int kExitUsage = 1;

// Prints the answer to --version, "PROGRAM (PACKAGE) VERSION": the line
// help2man and other Debian tools read a program's name and version from.
// Returns the exit status.
int PrintVersion(const char *program);

// Prints "PROGRAM: WHAT; see PROGRAM --help" on standard error: one line
// that says what is wrong and where help is.  Returns kExitUsage.
int UsageError(const char *program, const QString &what);

// An option as it is typed: "--yes", "-o".
QString OptionName(const QString &name);

// What a failed parse found wrong, as part of a line: "unknown option
// --frobnicate", "missing value after '--port'".
QString ParseError(const QCommandLineParser &parser);

// Qt's help with `usage` in place of its first line, which names the program
// as it was started (a path in the build folder) where a manual page made
// from the help must name the installed program.
QString HelpWithUsage(const QCommandLineParser &parser, const QString &usage);

// Writes text on standard output; returns the exit status.
int PrintHelp(const QString &text);

} // namespace vrs::cli
