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
class TBatchBoard {
public:
    explicit TBatchBoard(const QStringList &ports);
    TBatchBoard(const QStringList &ports, bool showRows, int width);
    ~TBatchBoard();

    // "PORT: text" on a line of its own, above the rows.
    void Line(int row, const QString &text);
    void Progress(int row, int minimum, int position, int maximum);
    // Takes the rows off the screen, for what is printed after the run.
    void Clear();

private:
    struct TRow {
        QString port;
        QString status;
        int percent = -1;
        int position = 0;
        int maximum = 0;
    };

    QByteArray RowText(const TRow &row) const;
    QByteArray Erase();
    QByteArray Draw();

    std::vector<TRow> FRows;
    int FPortWidth = 0;
    bool FShowRows = false;
    bool FDrawn = false;
    int FWidth = 80;
};

// One port's view of the board, for its session and its questions.
class TPortConsole : public Console {
public:
    TPortConsole(TBatchBoard &board, int row) : FBoard(board), FRow(row) {}

    void Line(const QString &text) override { FBoard.Line(FRow, text); }
    void Progress(int minimum, int position, int maximum) override
    {
        FBoard.Progress(FRow, minimum, position, maximum);
    }
    void ClearProgress() override { FBoard.Progress(FRow, 0, 0, 0); }

private:
    TBatchBoard &FBoard;
    int FRow;
};

} // namespace vrs::ctl
