#pragma once

#include <QByteArray>
#include <QString>

namespace vrs::devsim {

// Lists a simulated device where port discovery looks for them:
// <runtime folder>/vrs5-devsim/<pid>.port, lines key=value (README.md).
// The entry is removed when the object goes away.
class TPortRegistryEntry {
public:
    TPortRegistryEntry() = default;
    ~TPortRegistryEntry() { Remove(); }
    TPortRegistryEntry(const TPortRegistryEntry &) = delete;
    TPortRegistryEntry &operator=(const TPortRegistryEntry &) = delete;

    static QString Folder();

    bool Write(const QString &portPath, const QByteArray &serial, QString *error);
    // The description line of entries written later.
    void SetDescription(const QString &text) { FDescription = text; }
    void Remove();
    QString FileName() const { return FFileName; }

private:
    QString FFileName;
    QString FDescription = QStringLiteral("VRS-5 simulated device");
};

} // namespace vrs::devsim
