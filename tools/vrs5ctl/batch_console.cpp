#include "batch_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vrs::ctl {

namespace {

int TerminalWidth()
{
    winsize size = {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

TBatchBoard::TBatchBoard(const QStringList &ports)
    : TBatchBoard(ports, isatty(STDERR_FILENO) == 1, TerminalWidth())
{
}

TBatchBoard::TBatchBoard(const QStringList &ports, bool showRows, int width)
    : FShowRows(showRows)
    , FWidth(qMax(20, width))
{
    for (const QString &port : ports) {
        FRows.push_back({port, QString(), -1, 0, 0});
        FPortWidth = qMax(FPortWidth, int(port.size()));
    }
}

TBatchBoard::~TBatchBoard()
{
    Clear();
}

void TBatchBoard::Line(int row, const QString &text)
{
    TRow &r = FRows[size_t(row)];
    r.status = text;
    r.status.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Every line of a question carries the port, so a log can be split by port.
    QByteArray line;
    for (const QString &part : text.split(QLatin1Char('\n')))
        line += (r.port + QStringLiteral(": ") + part).toLocal8Bit() + '\n';
    if (!FShowRows) {
        PutStderr(line);
        return;
    }
    // One write, so the screen never shows the rows half redrawn.
    QByteArray bytes = Erase();
    bytes += line;
    bytes += Draw();
    PutStderr(bytes);
}

void TBatchBoard::Progress(int row, int minimum, int position, int maximum)
{
    TRow &r = FRows[size_t(row)];
    const int percent = ProgressPercent(minimum, position, maximum);
    // Redraw only when the figure changes: four devices reporting every
    // chunk would otherwise keep the terminal busy for nothing.
    if (percent == r.percent)
        return;
    r.percent = percent;
    r.position = position;
    r.maximum = maximum;
    if (FShowRows) {
        QByteArray bytes = Erase();
        bytes += Draw();
        PutStderr(bytes);
    }
}

void TBatchBoard::Clear()
{
    if (FShowRows && FDrawn)
        PutStderr(Erase());
}

QByteArray TBatchBoard::RowText(const TRow &row) const
{
    QString text = row.port.leftJustified(FPortWidth) + QStringLiteral("  ");
    if (row.percent >= 0)
        text += QStringLiteral("%1% (%2/%3)  ").arg(row.percent, 3).arg(row.position).arg(row.maximum);
    text += row.status;
    // A row that wraps would throw the redrawing off by a line.
    return text.left(FWidth - 1).toLocal8Bit() + "\x1b[K\n";
}

QByteArray TBatchBoard::Erase()
{
    if (!FDrawn)
        return QByteArray();
    FDrawn = false;
    return "\x1b[" + QByteArray::number(qsizetype(FRows.size())) + "A\r\x1b[J";
}

QByteArray TBatchBoard::Draw()
{
    QByteArray bytes;
    for (const TRow &row : FRows)
        bytes += RowText(row);
    FDrawn = !FRows.empty();
    return bytes;
}

} // namespace vrs::ctl
