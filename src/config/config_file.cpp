/*
 * Reads and writes configuration files as one JSON object. That object is printed in its readable
 * layout and passed through the codec with kConfigKey. Reading opens, reads, decodes and parses,
 * and stops at the first failure with a message naming the file in native separators. Writing
 * encodes first and then saves through QSaveFile. The error and root outputs are optional
 * pointers.
 */
#include "config_file.h"

#include "codec.h"
#include "json.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vrs {

namespace {

QString ShownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<TJsonValue> DecodeConfigText(const QByteArray &fileBytes)
{
    std::optional<TJsonValue> root = Parse(DecodeConfig(fileBytes, kConfigKey));
    // Text that parses to an array or scalar is rejected like text that does not parse.
    if (!root || !root->isObject())
        return std::nullopt;
    return root;
}

QByteArray EncodeConfigText(const TJsonValue &root)
{
    return EncodeConfig(PrintReadable(root), kConfigKey);
}

bool ReadConfigFile(const QString &path, TJsonValue *root, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Не удалось открыть файл «%1»: %2")
                            .arg(ShownName(path), file.errorString()));
        return false;
    }
    // readAll does not report failure itself, so the file's error state is checked afterwards.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetError(error, QStringLiteral("Не удалось прочитать файл «%1»: %2")
                            .arg(ShownName(path), file.errorString()));
        return false;
    }
    std::optional<TJsonValue> decoded = DecodeConfigText(bytes);
    if (!decoded) {
        SetError(error, QStringLiteral("Файл «%1» не является файлом конфигурации")
                            .arg(ShownName(path)));
        return false;
    }
    // A null `root` lets a caller only test whether a file decodes.
    if (root)
        *root = std::move(*decoded);
    return true;
}

bool WriteConfigFile(const QString &path, const TJsonValue &root, QString *error)
{
    // Encoding comes before opening, so nothing is created when there is nothing to write.
    const QByteArray bytes = EncodeConfigText(root);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("Не удалось создать файл «%1»: %2")
                            .arg(ShownName(path), file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        SetError(error, QStringLiteral("Не удалось записать файл «%1»: %2")
                            .arg(ShownName(path), file.errorString()));
        // Drops the temporary file, so the file already at `path` is left as it was.
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace vrs
