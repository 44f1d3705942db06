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
enum TExitCode { kExitOk = 0, kExitUsage = 1, kExitFailed = 2, kExitDeviceFailed = 1 };
// diff and check: the two sides differ, or the file would change when saved.
// Kept apart from every failure so that a script can tell "differs" from
// "could not compare".
constexpr int kExitDiffer = 3;
// lint: a file has an error (3 says it has only warnings).
constexpr int kExitLintErrors = 4;

class TCommandArgs;

// One sub-command.  A handler gets the parsed command line and returns the
// exit code; a wrong command line it finds it reports with UsageError().
// To add a command, write its handler in a cmd_*.cpp file, declare it below
// and add a row to the table in commands.cpp.
struct TCommand {
    const char *name;
    const char *synopsis;   // arguments, as shown in the usage text
    const char *summary;    // one line
    // The options it takes, by name ("port... tries delay"); "..." marks
    // one that may be given more than once.  The global ones come on top.
    const char *options;
    int (*run)(const TCommandArgs &args);
    // What "COMMAND --help" says beyond the summary; empty for most.
    const char *details = "";
    // It paints pages (a report), with the fonts of a QGuiApplication.
    bool paints = false;
};

// Every command, in the order the help lists them.
const std::vector<TCommand> &AllCommands();
// What "vrs5ctl --help" prints.
QString MainHelp();

int CmdDecode(const TCommandArgs &args);
int CmdEncode(const TCommandArgs &args);
int CmdPrint(const TCommandArgs &args);
int CmdRebuild(const TCommandArgs &args);
int CmdNew(const TCommandArgs &args);
int CmdSet(const TCommandArgs &args);
int CmdPorts(const TCommandArgs &args);
int CmdInfo(const TCommandArgs &args);
int CmdRead(const TCommandArgs &args);
int CmdWrite(const TCommandArgs &args);
int CmdFlash(const TCommandArgs &args);
int CmdDiff(const TCommandArgs &args);
int CmdCheck(const TCommandArgs &args);
int CmdLint(const TCommandArgs &args);
int CmdBackup(const TCommandArgs &args);
int CmdRestore(const TCommandArgs &args);
int CmdReport(const TCommandArgs &args);
int CmdJournal(const TCommandArgs &args);

// Shared helpers (io.cpp).

// Reads a whole file, or standard input for "-".  On failure prints one
// line naming the file and returns false.
bool ReadInput(const QString &path, QByteArray *bytes);
// Reads a JSON text that must hold an object.
bool ReadJsonObject(const QString &path, TJsonValue *out);
bool WriteStdout(const QByteArray &bytes);
// A printed document (JSON text) with the line break that ends it, so that
// a shell prompt or the next document starts on a line of its own.
bool WriteDocument(const QByteArray &text);
// Prints "vrs5ctl: <file>: <reason>" on standard error.
void Fail(const QString &file, const QString &reason);
void Fail(const QString &message);
// Prints "vrs5ctl: <message>" on standard error for a run that goes on.
void Note(const QString &message);
QString DisplayName(const QString &path);

// The configurator's settings (site_settings.cpp).

// The settings file to read instead of the per-user one (--settings).
void SetSettingsFile(const QString &path);
// The per-user one, where the configurator keeps it.
QString UserSettingsFile();
// Reads it; raises ESettingsError when it cannot be read.
TSettings ReadSettings();
// The defaults every document is made with on this machine; the built-in
// ones, with a note on standard error, when the file cannot be read.
TSiteDefaults SiteDefaults();

// The check (cmd_lint.cpp).

struct TDeviceArgs;
// Before a document with errors goes into a device: asks the flow's
// question naming them (answered by --yes or --no), and says so when the
// answer is no.  True when it may be written.
bool WriteDespiteFindings(const TDeviceArgs &args, const QString &file, const TJsonValue &document);

// Configuration documents (config_input.cpp).

// The root object of a ".vr5" file or of a JSON text: the file is decoded
// first, and only when that gives no object are its bytes read as JSON.
// On failure prints one line naming the file.  *isConfigFile (when given)
// tells whether it was a ".vr5" file; *bytes (when given) gets what was read.
bool ReadConfigInput(const QString &path, TJsonValue *root, bool *isConfigFile = nullptr, QByteArray *bytes = nullptr);
// Recognises the document type of a root object as opening a file does,
// loads it into a new document of that type and builds it again, so the
// result is what the program itself would save or send.  On failure prints
// the reason naming the file and returns false.
bool RebuildDocument(const QString &path, const TJsonValue &root, TDeviceType start,
                     TDeviceType *type, TJsonValue *rebuilt);
// ReadConfigInput and RebuildDocument in one: the file's root object, its
// type and what the program would save or send for it.
bool ReadDocument(const QString &path, TJsonValue *root, TDeviceType *type, TJsonValue *rebuilt,
                  QByteArray *bytes = nullptr);
// Loads a root object into a new document of the type and builds it again;
// false with the document's message when the document refuses it.
bool LoadDocument(TDeviceType type, const TJsonValue &root, TJsonValue *rebuilt, QString *message);
// A type's name on the command line ("plm", "ntrv", "zmt": its descriptor's
// Id in lower case) to its code, among the types that have documents; dtNone
// for anything else.
TDeviceType DeviceTypeFromName(const QString &name);
// A help text with the names of the types filled in: "{types|}" becomes
// "plm|ntrv|zmt", "{types or}" "plm, ntrv or zmt".
QString WithTypeNames(const char *text);
// "unknown type "X": plm, ntrv or zmt", for a usage error.
QString UnknownTypeText(const QString &name);
// The name a service engineer knows the type by: "ПЛМ-3", "НТРВ-3", "ЗМТ".
QString DeviceTypeTitle(TDeviceType type);

} // namespace vrs::ctl
