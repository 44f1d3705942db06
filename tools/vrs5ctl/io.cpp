/*
 * Input and output helpers shared by the commands. Messages go to standard error prefixed with the
 * program name. Input is read whole from a file or, for "-", from standard input, and can be
 * required to be a JSON object. Results go to standard output, with write and flush failures
 * reported.
 */
#include "command.h"

#include "config/json.h"

#include <QFile>
#include <cstdio>

namespace vrs::ctl {

QString DisplayName(const QString &path)
{
    // "-" means standard input in the helpers below, so messages name it as <stdin>.
    return path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
}

void Fail(const QString &message)
{
    std::fprintf(stderr, "vrs5ctl: %s\n", message.toLocal8Bit().constData());
}

void Note(const QString &message)
{
    // A note prints exactly like a failure. Whether the program fails is left to the caller.
    Fail(message);
}

void Fail(const QString &file, const QString &reason)
{
    Fail(DisplayName(file) + QStringLiteral(": ") + reason);
}

bool ReadInput(const QString &path, QByteArray *bytes)
{
    QFile file;
    bool opened = false;
    if (path == QLatin1String("-")) {
        // Standard input is wrapped as it is, with no file name to open.
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        Fail(path, QStringLiteral("cannot open: ") + file.errorString());
        return false;
    }
    *bytes = file.readAll();
    // A successful open does not mean the read succeeded, so the error is checked after readAll.
    if (file.error() != QFileDevice::NoError) {
        Fail(path, QStringLiteral("cannot read: ") + file.errorString());
        return false;
    }
    return true;
}

bool ReadJsonObject(const QString &path, TJsonValue *out)
{
    QByteArray text;
    if (!ReadInput(path, &text))
        return false;
    std::optional<TJsonValue> value = Parse(text);
    // Text that does not parse and text that parses to something other than an object are reported
    // differently.
    if (!value) {
        Fail(path, QStringLiteral("not valid JSON"));
        return false;
    }
    if (!value->isObject()) {
        Fail(path, QStringLiteral("JSON text is not an object"));
        return false;
    }
    *out = std::move(*value);
    return true;
}

bool WriteStdout(const QByteArray &bytes)
{
    // A short write or a failed flush is an error. The flush catches failures such as a closed
    // pipe while this call is still running.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        Fail(QStringLiteral("cannot write to standard output"));
        return false;
    }
    return true;
}

bool WriteDocument(const QByteArray &text)
{
    // The document gets a trailing newline so that it ends as a complete line.
    return WriteStdout(text + '\n');
}

} // namespace vrs::ctl
