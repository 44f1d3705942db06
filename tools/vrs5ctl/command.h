#pragma once

#include "config/device_type.h"
#include "config/json_value.h"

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
int cmdBackup(const CommandArgs &args);
int cmdRestore(const CommandArgs &args);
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
// "plm", "ntrv", "zmt" to the device type; dtNone for anything else.
DeviceType deviceTypeFromName(const QString &name);
// "unknown type "X": plm, ntrv or zmt", for a usage error.
QString unknownTypeText(const QString &name);
// The name a service engineer knows the type by: "ПЛМ-3", "НТРВ-3", "ЗМТ".
QString deviceTypeTitle(DeviceType type);

} // namespace vrs::ctl
