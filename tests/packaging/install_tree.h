/*
 * Describes the tree that an install under /usr must hold, as paths relative to the install root,
 * each with whether it must be executable, and runs outside tools for the packaging tests.
 * ExpectedFiles builds a fixed list, then adds one PNG icon for each entry of the comma-separated
 * VRS_ICON_SIZES and one gzipped manual page for each program, so both test programs check the
 * same set. RunTool starts a process with its two outputs merged, closes its input, waits up to a
 * timeout and kills it if it runs over.
 */
#pragma once

// What an install under /usr must hold, and a way to run the tools that
// build and look at it.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

struct InstalledFile {
    QString path;        // relative to the root of the install, e.g. "usr/bin/vrs5ctl"
    // Whether the file must carry the execute permission; checked against the file's mode on disk
    // and in the package listing.
    bool executable;
};

inline QString AppId() { return QStringLiteral(VRS_APP_ID); }

inline QString UdevRulePath()
{
    return QStringLiteral("usr/" VRS_UDEV_RULES_DIR "/60-vrs5-adapter.rules");
}

inline QStringList IconSizes()
{
    // Each piece is used twice: as the directory name of the icon and, through toInt, as its
    // expected pixel size.
    return QStringLiteral(VRS_ICON_SIZES).split(u',');
}

inline QString PngIconPath(const QString &size)
{
    // %1 appears twice, so size "48" gives "usr/share/icons/hicolor/48x48/apps/<id>.png".
    return QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size, AppId());
}

// The programs, each with its manual page.
inline QStringList Programs()
{
    return {QStringLiteral("vrs5ctl"), QStringLiteral("vrs5-devsim"), QStringLiteral("vrs5-configurator")};
}

inline QString ManPagePath(const QString &program)
{
    return QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program);
}

inline std::vector<InstalledFile> ExpectedFiles()
{
    std::vector<InstalledFile> files = {
        {QStringLiteral("usr/bin/vrs5-configurator"), true},
        {QStringLiteral("usr/bin/vrs5ctl"), true},
        {QStringLiteral("usr/bin/vrs5-devsim"), true},
        {QStringLiteral("usr/share/applications/%1.desktop").arg(AppId()), false},
        {QStringLiteral("usr/share/mime/packages/%1.xml").arg(AppId()), false},
        {QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(AppId()), false},
        {QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(AppId()), false},
        {UdevRulePath(), false},
        {QStringLiteral("usr/share/vrs5-configurator/demo/vrs5-demo.vff"), false},
        {QStringLiteral("usr/share/bash-completion/completions/vrs5ctl"), false},
        {QStringLiteral("usr/share/doc/vrs5-configurator/copyright"), false},
        {QStringLiteral("usr/share/doc/vrs5-configurator/changelog.gz"), false},
    };
    for (const QString &size : IconSizes())
        files.push_back({PngIconPath(size), false});
    for (const QString &program : Programs())
        files.push_back({ManPagePath(program), false});
    return files;
}

struct ToolRun {
    bool started = false;
    // Stays -1 when the process never started or did not exit normally, so Ok() is false in both
    // cases.
    int exitCode = -1;
    QString output;      // standard output and error together

    bool Ok() const { return started && exitCode == 0; }
};

inline ToolRun RunTool(const QString &program, const QStringList &args,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 300000)
{
    ToolRun run;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    run.started = p.waitForStarted();
    if (!run.started)
        return run;
    // Closing the input lets a tool that reads standard input see its end at once instead of
    // waiting out the timeout.
    p.closeWriteChannel();
    // A process that overruns is killed and reaped; a killed process does not end normally, so its
    // exit code becomes -1 below.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Read only after the process has ended, so this holds the whole merged output.
    run.output = QString::fromUtf8(p.readAll());
    return run;
}
