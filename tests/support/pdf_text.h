#pragma once

// What a PDF file says, through Debian's poppler-utils: its text as laid
// out on the pages, and its fonts.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdftest {

inline bool HavePdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

inline QString RunTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page, each run of white space (line breaks, the gaps
// between table columns) as one space, so that a caption and its value
// read as "Порт 7001".
inline QString PdfText(const QString &pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
}

// pdffonts' table: one line per font, with its type and whether it is
// embedded.
inline QString PdfFonts(const QString &pdf)
{
    return RunTool(QStringLiteral("pdffonts"), {pdf});
}

// The first of `expected` that is not in `text` after the one before it,
// or empty when all are there in that order.
inline QString MissingInOrder(const QString &text, const QStringList &expected)
{
    qsizetype from = 0;
    for (const QString &item : expected) {
        const qsizetype at = text.indexOf(item, from);
        if (at < 0)
            return item;
        from = at + item.size();
    }
    return QString();
}

} // namespace pdftest
