#pragma once

#include <QProcess>
#include <QString>

namespace vrs {

// The simulated device of `vrs5-configurator --demo`: a vrs5-devsim process
// holding the demo configuration set, listed in the programmer's port list
// as a demo device.  It lives as long as this object and never outlives the
// program: should the program die without ending it, the system ends it.
class TDemoDevice {
public:
    // Shown beside the port in the programmer's port list.
    static constexpr const char *kDescription = "Демо-устройство";

    explicit TDemoDevice(QString devsimProgram = FindDevsim());
    ~TDemoDevice();
    TDemoDevice(const TDemoDevice &) = delete;
    TDemoDevice &operator=(const TDemoDevice &) = delete;

    // Starts the device and waits until its port is listed.  On failure
    // *error says why and nothing is left running.
    bool Start(QString *error);
    // Ends the device; its port leaves the list.  Nothing when not running.
    void Stop();

    QString PortPath() const { return FPortPath; }
    qint64 ProcessId() const { return FProcess.processId(); }

    // vrs5-devsim beside this program (an installed copy), else the one of
    // this build, else the first on PATH; empty when there is none.
    static QString FindDevsim();
    // The sample firmware image for a firmware update in the demo: installed
    // beside the program's data, else the one of this build; empty when
    // there is none.
    static QString FindFirmwareImage();

private:
    QString FProgram;
    QProcess FProcess;
    QString FPortPath;
};

} // namespace vrs
