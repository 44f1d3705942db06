#pragma once

#include "console.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vrs::ctl {

// Standard error of a run against several devices at once.  Every status
// line is prefixed with its port.  On a terminal one row per port stays
// below those lines, redrawn in place: the port, its percentage and its
// latest status.
class BatchBoard {
public:
    explicit BatchBoard(const QStringList &ports);
    BatchBoard(const QStringList &ports, bool showRows, int width);
    ~BatchBoard();

    // "PORT: text" on a line of its own, above the rows.
    void Line(int row, const QString &text);
    void Progress(int row, int minimum, int position, int maximum);
    // Takes the rows off the screen, for what is printed after the run.
    void Clear();

private:
    struct Row {
        QString port;
        QString status;
        int percent = -1;
        int position = 0;
        int maximum = 0;
    };

    QByteArray RowText(const Row &row) const;
    QByteArray Erase();
    QByteArray Draw();

    std::vector<Row> m_rows;
    int m_portWidth = 0;
    bool m_showRows = false;
    bool m_drawn = false;
    int m_width = 80;
};

// One port's view of the board, for its session and its questions.
class PortConsole : public Console {
public:
    PortConsole(BatchBoard &board, int row) : m_board(board), m_row(row) {}

    void Line(const QString &text) override { m_board.Line(m_row, text); }
    void Progress(int minimum, int position, int maximum) override
    {
        m_board.Progress(m_row, minimum, position, maximum);
    }
    void ClearProgress() override { m_board.Progress(m_row, 0, 0, 0); }

private:
    BatchBoard &m_board;
    int m_row;
};

} // namespace vrs::ctl
