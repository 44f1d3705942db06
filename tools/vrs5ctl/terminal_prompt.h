#pragma once

#include "ui/core/prompt.h"

class QEventLoop;

namespace vrs::ctl {

class Console;

// The flows' questions on the command line.  A preset answer (--yes, --no)
// answers every question; otherwise the question is asked on the terminal.
// Without a terminal nobody can answer, and no is the answer that leaves the
// device as it is.  Every question and its answer also go to standard error,
// so a log of the run shows what was decided.
class TTerminalPrompt : public Prompt {
public:
    enum class Preset { None, Yes, No };

    // onTerminal false: nobody is asked even on a terminal (a run against
    // several devices, whose questions one terminal cannot take).
    TTerminalPrompt(Preset preset, Console &console, bool onTerminal = true);

    bool Ask(const QString &caption, const QString &text) override;
    void Show(Kind kind, const QString &caption, const QString &text) override;

    // The text of the last error box, without its caption; empty when there
    // was none.
    const QString &LastError() const { return FLastError; }

    // Whether standard input is a terminal that could answer a question.
    static bool HaveTerminal();

    // The run is being interrupted: a question waiting on the terminal and
    // every later one are answered no.
    void Cancel();

private:
    // Reads one answer from the terminal while the event loop keeps the
    // link serviced; nothing when the terminal closes.
    bool AskTerminal(const QString &question, bool *answer);

    Preset FPreset;
    Console &FConsole;
    bool FOnTerminal = true;
    bool FCancelled = false;
    QString FLastError;
    QEventLoop *FWaiting = nullptr;
};

} // namespace vrs::ctl
