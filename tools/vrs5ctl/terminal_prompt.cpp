/*
 * Answers the flows' yes/no questions on the command line and shows their messages through the
 * shared console. Ask checks, in order, an earlier cancellation, a preset answer, a run that may
 * not ask, and then the terminal. Each case that answers by itself writes the question, its answer
 * and the reason as one console line. AskTerminal reads the answer inside a nested event loop, and
 * Cancel ends that loop through FWaiting, which is set only while the loop runs.
 */
#include "terminal_prompt.h"

#include "console.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace vrs::ctl {

namespace {

// Message boxes break lines with CR LF; a terminal wants LF alone.
QString ForTerminal(const QString &caption, const QString &text)
{
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return caption.isEmpty() ? body : caption + QStringLiteral(": ") + body;
}

// Yes and no in the languages an engineer may type them in.
std::optional<bool> ParseAnswer(const QString &line)
{
    // Trimmed and lowercased, so " Yes" gives "yes". The empty string in the no list makes a bare
    // Enter answer no, as the [y/N] hint promises.
    const QString word = line.trimmed().toLower();
    static const QStringList yes = {"y", "yes", "д", "да"};
    static const QStringList no = {"n", "no", "н", "нет", ""};
    if (yes.contains(word))
        return true;
    if (no.contains(word))
        return false;
    return std::nullopt;
}

void WriteAll(int fd, const QByteArray &bytes)
{
    // write may take fewer bytes than asked, so the rest is sent again; an error or a zero-byte
    // write drops the remainder silently.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

TTerminalPrompt::TTerminalPrompt(Preset preset, Console &console, bool onTerminal)
    : FPreset(preset)
    , FConsole(console)
    , FOnTerminal(onTerminal)
{
}

bool TTerminalPrompt::HaveTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

void TTerminalPrompt::Cancel()
{
    FCancelled = true;
    if (FWaiting)
        FWaiting->quit();
}

bool TTerminalPrompt::Ask(const QString &caption, const QString &text)
{
    const QString question = ForTerminal(caption, text);
    if (FCancelled) {
        FConsole.Line(question + QStringLiteral(" → нет (прервано)"));
        return false;
    }
    if (FPreset != Preset::None) {
        const bool yes = FPreset == Preset::Yes;
        FConsole.Line(question + (yes ? QStringLiteral(" → да (--yes)") : QStringLiteral(" → нет (--no)")));
        return yes;
    }
    bool answer = false;
    if (!FOnTerminal) {
        FConsole.Line(question + QStringLiteral(" → нет (вопросы нескольких устройств сразу не задаются; "
                                                 "--yes или --no отвечают заранее)"));
        return false;
    }
    // AskTerminal returns false only when input ended with no answer; a cancellation counts as
    // answered.
    if (!HaveTerminal() || !AskTerminal(question, &answer)) {
        FConsole.Line(question + QStringLiteral(" → нет (ответить некому: нет терминала; "
                                                 "--yes или --no отвечают заранее)"));
        return false;
    }
    return answer;
}

void TTerminalPrompt::Show(Kind kind, const QString &caption, const QString &text)
{
    if (kind == Kind::Error)
        FLastError = ForTerminal(QString(), text);
    FConsole.Line(ForTerminal(caption, text));
}

bool TTerminalPrompt::AskTerminal(const QString &question, bool *answer)
{
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    // Without /dev/tty the question is read from standard input and written to standard error, and
    // only an opened descriptor is closed afterwards.
    const bool ownFd = fd >= 0;
    if (!ownFd)
        fd = STDIN_FILENO;
    const int out = ownFd ? fd : STDERR_FILENO;
    // The question went to the terminal; a redirected standard error keeps
    // its own record of it.
    const bool logSeparately = ownFd && isatty(STDERR_FILENO) != 1;

    FConsole.ClearProgress();
    WriteAll(out, (question + QStringLiteral(" [y/N] ")).toLocal8Bit());

    // A nested loop, as a modal message box has: the collector goes on
    // answering ready frames while the engineer thinks.
    QEventLoop loop;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QByteArray line;
    std::optional<bool> result;
    bool closed = false;
    // Bytes gather until a newline, and each whole line is parsed. A line that is neither yes nor
    // no is dropped and the question is asked again. Parsing stops at the first answer, and bytes
    // after it are ignored. End of input or a read error sets closed.
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            closed = true;
            loop.quit();
            return;
        }
        line.append(buffer, int(n));
        int end;
        while (!result && (end = line.indexOf('\n')) >= 0) {
            result = ParseAnswer(QString::fromLocal8Bit(line.left(end)));
            line.remove(0, end + 1);
            if (!result)
                WriteAll(out, QStringLiteral("Ответьте y (да) или n (нет): ").toLocal8Bit());
        }
        if (result)
            loop.quit();
    });
    // Cancel quits the loop through this pointer; clearing it afterwards keeps a later Cancel from
    // touching the destroyed loop.
    FWaiting = &loop;
    loop.exec();
    FWaiting = nullptr;
    notifier.setEnabled(false);
    if (ownFd)
        ::close(fd);
    // Ends the prompt line left open by the unanswered question, so later output starts on a new
    // line.
    if ((closed || FCancelled) && !result)
        WriteAll(out, "\n");
    // A cancellation returns true with the answer no, so Ask does not also report a missing
    // terminal.
    if (FCancelled && !result) {
        *answer = false;
        FConsole.Line(question + QStringLiteral(" → нет (прервано)"));
        return true;
    }
    if (!result)
        return false;
    *answer = *result;
    if (logSeparately)
        FConsole.Line(question + (*answer ? QStringLiteral(" → да") : QStringLiteral(" → нет")));
    return true;
}

} // namespace vrs::ctl
