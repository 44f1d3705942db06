#pragma once

#include <QString>

class QWidget;

namespace vrs {

// The open and save questions for configuration files and reports.  An
// empty name means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString OpenConfigName(QWidget *parent) = 0;
    virtual QString SaveConfigName(QWidget *parent) = 0;
    // Where a report goes; `suggested` is the name (and folder) offered.
    virtual QString SaveReportName(QWidget *parent, const QString &suggested) = 0;
    // Where records of the journal go as CSV.
    virtual QString SaveCsvName(QWidget *parent, const QString &suggested) = 0;
};

// The toolkit's own dialogs, the same on every desktop.
class TStandardFileDialogs : public FileDialogs {
public:
    QString OpenConfigName(QWidget *parent) override;
    QString SaveConfigName(QWidget *parent) override;
    QString SaveReportName(QWidget *parent, const QString &suggested) override;
    QString SaveCsvName(QWidget *parent, const QString &suggested) override;
};

QString OpenDialogTitle();
QString SaveDialogTitle();
// "Файлы конфигурации VRS-5 (*.vr5)".
QString ConfigFileFilter();
// "Отчёты PDF (*.pdf)".
QString ReportFileFilter();
// Appends ".vr5" when the name has no extension.
QString WithConfigExtension(const QString &fileName);

} // namespace vrs
