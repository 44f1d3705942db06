#pragma once

// Lets a test meet a device file it may not open, also when the tests run as
// root (as in CI), which file modes do not stop: the file's mode is taken
// away, and a root process checks files as "nobody" for as long as the guard
// lives.  The file-system identity belongs to the calling thread only, so
// the rest of the process is not affected.  A program started by the test
// drops root itself through DropRootInChild.

#include <QByteArray>
#include <QString>

#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

class NoAccessTo {
public:
    static constexpr uid_t kNobody = 65534;

    // For QProcess::setChildProcessModifier: a child of root runs as nobody,
    // or ends at once with status 127 when it cannot.
    static void DropRootInChild()
    {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0
                                 || ::setuid(kNobody) != 0))
            ::_exit(127);
    }

    explicit NoAccessTo(const QString &path, bool thisThread = true)
        : FPath(path.toLocal8Bit())
    {
        struct stat info {};
        if (::stat(FPath.constData(), &info) != 0)
            return;
        FOldMode = info.st_mode & 07777;
        if (::chmod(FPath.constData(), ::geteuid() == 0 ? 0600 : 0) != 0)
            return;
        FChmodded = true;
        if (::geteuid() != 0 || !thisThread) {
            FOk = true;
            return;
        }
        // setfsuid answers the previous identity, so asking twice tells
        // whether the first call took.
        ::setfsuid(kNobody);
        FOk = uid_t(::setfsuid(kNobody)) == kNobody && info.st_uid != kNobody;
        FFsuidChanged = true;
    }
    ~NoAccessTo()
    {
        if (FFsuidChanged)
            ::setfsuid(0);
        if (FChmodded)
            ::chmod(FPath.constData(), FOldMode);
    }
    NoAccessTo(const NoAccessTo &) = delete;
    NoAccessTo &operator=(const NoAccessTo &) = delete;

    // False when the process cannot give up its access (root without the
    // right to change its identity); the test should then skip.
    bool IsValid() const { return FOk; }

private:
    QByteArray FPath;
    mode_t FOldMode = 0;
    bool FChmodded = false;
    bool FFsuidChanged = false;
    bool FOk = false;
};
