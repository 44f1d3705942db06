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
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) == 0)
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyTerminal()
    {
        closeFd(m_slave);
        closeFd(m_master);
    }
    PtyTerminal(const PtyTerminal &) = delete;
    PtyTerminal &operator=(const PtyTerminal &) = delete;

    bool IsOpen() const { return m_master >= 0; }

    // Starts the tool on the terminal.
    bool Start(QProcess &process, const QStringList &args)
    {
        const int slave = m_slave;
        process.setChildProcessModifier([slave] {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, STDIN_FILENO);
            ::dup2(slave, STDERR_FILENO);
        });
        process.start(QStringLiteral(VRS5CTL_PATH), args);
        // From now on only the tool holds the terminal.
        closeFd(m_slave);
        return process.waitForStarted();
    }

    // Everything shown so far.
    const QByteArray &Screen()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            m_screen.append(buffer, int(n));
        return m_screen;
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
    bool Type(const QByteArray &keys) { return ::write(m_master, keys.constData(), size_t(keys.size())) == keys.size(); }

private:
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int m_master = -1;
    int m_slave = -1;
    QByteArray m_screen;
};
