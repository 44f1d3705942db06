#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A pseudo-terminal standing in for the engineer's: it becomes the tool's
// controlling terminal, standard input and standard error (standard output
// stays a pipe), and what it shows is collected from the other side.
class PtyTerminal {
public:
    PtyTerminal()
    {
        if (::openpty(&FMaster, &FSlave, nullptr, nullptr, nullptr) == 0)
            ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    }
    ~PtyTerminal()
    {
        closeFd(FSlave);
        closeFd(FMaster);
    }
    PtyTerminal(const PtyTerminal &) = delete;
    PtyTerminal &operator=(const PtyTerminal &) = delete;

    bool IsOpen() const { return FMaster >= 0; }

    // Starts the tool on the terminal.
    bool Start(QProcess &process, const QStringList &args)
    {
        const int slave = FSlave;
        process.setChildProcessModifier([slave] {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, STDIN_FILENO);
            ::dup2(slave, STDERR_FILENO);
        });
        process.start(QStringLiteral(VRS5CTL_PATH), args);
        // From now on only the tool holds the terminal.
        closeFd(FSlave);
        return process.waitForStarted();
    }

    // Everything shown so far.
    const QByteArray &Screen()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(FMaster, buffer, sizeof buffer)) > 0)
            FScreen.append(buffer, int(n));
        return FScreen;
    }
    bool WaitFor(const QByteArray &text, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return Screen().contains(text); }, timeoutMs);
    }
    // Collects the output until the process has ended.
    bool WaitForEnd(QProcess &process, int timeoutMs)
    {
        const bool ended = QTest::qWaitFor([&] {
            Screen();
            return process.state() == QProcess::NotRunning;
        }, timeoutMs);
        Screen();
        return ended;
    }
    bool Type(const QByteArray &keys) { return ::write(FMaster, keys.constData(), size_t(keys.size())) == keys.size(); }

private:
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int FMaster = -1;
    int FSlave = -1;
    QByteArray FScreen;
};
