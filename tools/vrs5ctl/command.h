#pragma once

#include "appsettings/settings.h"
#include "config/device_type.h"
#include "config/json_value.h"
#include "devices/device_factory.h"
#include "devices/device_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vrs::ctl {

// Exit codes.  The file commands keep 2 for bad input so that scripts can
// tell it from a wrong command line; the device commands use 1 for every
// failure, as a run against a device fails for many reasons at once.
enum ExitCode { kExitOk = 0, kExitUsage = 1, kExitFailed = 2, kExitDeviceFailed = 1 };
// diff and check: the two sides differ, or the file would change when saved.
// Kept apart from every failure so that a script can tell "differs" from
// "could not compare".
constexpr int kExitDiffer = 3;
// lint: a file has an error (3 says it has only warnings).
constexpr int kExitLintErrors = 4;

class CommandArgs;

// One sub-command.  A handler gets the parsed command line and returns the
// exit code; a wrong command line it finds it reports with usageError().
// To add a command, write its handler in a cmd_*.cpp file, declare it below
// and add a row to the table in commands.cpp.
struct Command {
    const char *name;
    const char *synopsis;   // arguments, as shown in the usage text
    const char *summary;    // one line
    // The options it takes, by name ("port... tries delay"); "..." marks
    // one that may be given more than once.  The global ones come on top.
    const char *options;
    int (*run)(const CommandArgs &args);
    // What "COMMAND --help" says beyond the summary; empty for most.
    const char *details = "";
    // It paints pages (a report), with the fonts of a QGuiApplication.
    bool paints = false;
};

// Every command, in the order the help lists them.
const std::vector<Command> &allCommands();
// What "vrs5ctl --help" prints.
QString mainHelp();

int cmdDecode(const CommandArgs &args);
int cmdEncode(const CommandArgs &args);
int cmdPrint(const CommandArgs &args);
int cmdRebuild(const CommandArgs &args);
int cmdNew(const CommandArgs &args);
int cmdSet(const CommandArgs &args);
int cmdPorts(const CommandArgs &args);
int cmdInfo(const CommandArgs &args);
int cmdRead(const CommandArgs &args);
int cmdWrite(const CommandArgs &args);
int cmdFlash(const CommandArgs &args);
int cmdDiff(const CommandArgs &args);
int cmdCheck(const CommandArgs &args);
int cmdLint(const CommandArgs &args);
int cmdBackup(const CommandArgs &args);
int cmdRestore(const CommandArgs &args);
int cmdReport(const CommandArgs &args);
int cmdJournal(const CommandArgs &args);

// Shared helpers (io.cpp).

// Reads a whole file, or standard input for "-".  On failure prints one
// line naming the file and returns false.
bool readInput(const QString &path, QByteArray *bytes);
// Reads a JSON text that must hold an object.
bool readJsonObject(const QString &path, JsonValue *out);
bool writeStdout(const QByteArray &bytes);
// A printed document (JSON text) with the line break that ends it, so that
// a shell prompt or the next document starts on a line of its own.
bool writeDocument(const QByteArray &text);
// Prints "vrs5ctl: <file>: <reason>" on standard error.
void fail(const QString &file, const QString &reason);
void fail(const QString &message);
// Prints "vrs5ctl: <message>" on standard error for a run that goes on.
void note(const QString &message);
QString displayName(const QString &path);

// The configurator's settings (site_settings.cpp).

// The settings file to read instead of the per-user one (--settings).
void setSettingsFile(const QString &path);
// The per-user one, where the configurator keeps it.
QString userSettingsFile();
// Reads it; raises ESettingsError when it cannot be read.
TSettings readSettings();
// The defaults every document is made with on this machine; the built-in
// ones, with a note on standard error, when the file cannot be read.
TSiteDefaults siteDefaults();

// The check (cmd_lint.cpp).

struct DeviceArgs;
// Before a document with errors goes into a device: asks the flow's
// question naming them (answered by --yes or --no), and says so when the
// answer is no.  True when it may be written.
bool writeDespiteFindings(const DeviceArgs &args, const QString &file, const JsonValue &document);

// Configuration documents (config_input.cpp).

// The root object of a ".vr5" file or of a JSON text: the file is decoded
// first, and only when that gives no object are its bytes read as JSON.
// On failure prints one line naming the file.  *isConfigFile (when given)
// tells whether it was a ".vr5" file; *bytes (when given) gets what was read.
bool readConfigInput(const QString &path, JsonValue *root, bool *isConfigFile = nullptr, QByteArray *bytes = nullptr);
// Recognises the document type of a root object as opening a file does,
// loads it into a new document of that type and builds it again, so the
// result is what the program itself would save or send.  On failure prints
// the reason naming the file and returns false.
bool rebuildDocument(const QString &path, const JsonValue &root, DeviceType start,
                     DeviceType *type, JsonValue *rebuilt);
// readConfigInput and rebuildDocument in one: the file's root object, its
// type and what the program would save or send for it.
bool readDocument(const QString &path, JsonValue *root, DeviceType *type, JsonValue *rebuilt,
                  QByteArray *bytes = nullptr);
// Loads a root object into a new document of the type and builds it again;
// false with the document's message when the document refuses it.
bool loadDocument(DeviceType type, const JsonValue &root, JsonValue *rebuilt, QString *message);
// A type's name on the command line ("plm", "ntrv", "zmt": its descriptor's
// Id in lower case) to its code, among the types that have documents; dtNone
// for anything else.
DeviceType deviceTypeFromName(const QString &name);
// A help text with the names of the types filled in: "{types|}" becomes
// "plm|ntrv|zmt", "{types or}" "plm, ntrv or zmt".
QString withTypeNames(const char *text);
// "unknown type "X": plm, ntrv or zmt", for a usage error.
QString unknownTypeText(const QString &name);
// The name a service engineer knows the type by: "ПЛМ-3", "НТРВ-3", "ЗМТ".
QString deviceTypeTitle(DeviceType type);

} // namespace vrs::ctl
