#include "batch_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vrs::ctl {

namespace {

int terminalWidth()
{
    winsize size = {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

BatchBoard::BatchBoard(const QStringList &ports)
    : BatchBoard(ports, isatty(STDERR_FILENO) == 1, terminalWidth())
{
}

BatchBoard::BatchBoard(const QStringList &ports, bool showRows, int width)
    : m_showRows(showRows)
    , m_width(qMax(20, width))
{
    for (const QString &port : ports) {
        m_rows.push_back({port, QString(), -1, 0, 0});
        m_portWidth = qMax(m_portWidth, int(port.size()));
    }
}

BatchBoard::~BatchBoard()
{
    Clear();
}

void BatchBoard::Line(int row, const QString &text)
{
    Row &r = m_rows[size_t(row)];
    r.status = text;
    r.status.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Every line of a question carries the port, so a log can be split by port.
    QByteArray line;
    for (const QString &part : text.split(QLatin1Char('\n')))
        line += (r.port + QStringLiteral(": ") + part).toLocal8Bit() + '\n';
    if (!m_showRows) {
        putStderr(line);
        return;
    }
    // One write, so the screen never shows the rows half redrawn.
    QByteArray bytes = Erase();
    bytes += line;
    bytes += Draw();
    putStderr(bytes);
}

void BatchBoard::Progress(int row, int minimum, int position, int maximum)
{
    Row &r = m_rows[size_t(row)];
    const int percent = progressPercent(minimum, position, maximum);
    // Redraw only when the figure changes: four devices reporting every
    // chunk would otherwise keep the terminal busy for nothing.
    if (percent == r.percent)
        return;
    r.percent = percent;
    r.position = position;
    r.maximum = maximum;
    if (m_showRows) {
        QByteArray bytes = Erase();
        bytes += Draw();
        putStderr(bytes);
    }
}

void BatchBoard::Clear()
{
    if (m_showRows && m_drawn)
        putStderr(Erase());
}

QByteArray BatchBoard::RowText(const Row &row) const
{
    QString text = row.port.leftJustified(m_portWidth) + QStringLiteral("  ");
    if (row.percent >= 0)
        text += QStringLiteral("%1% (%2/%3)  ").arg(row.percent, 3).arg(row.position).arg(row.maximum);
    text += row.status;
    // A row that wraps would throw the redrawing off by a line.
    return text.left(m_width - 1).toLocal8Bit() + "\x1b[K\n";
}

QByteArray BatchBoard::Erase()
{
    if (!m_drawn)
        return QByteArray();
    m_drawn = false;
    return "\x1b[" + QByteArray::number(qsizetype(m_rows.size())) + "A\r\x1b[J";
}

QByteArray BatchBoard::Draw()
{
    QByteArray bytes;
    for (const Row &row : m_rows)
        bytes += RowText(row);
    m_drawn = !m_rows.empty();
    return bytes;
}

} // namespace vrs::ctl
