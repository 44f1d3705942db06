#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vrs::ctl {

// While it lives, SIGINT and SIGTERM call the handler from the event loop
// instead of killing the process, so an interrupted run still disconnects
// and puts the port back at its idle rate.  A second signal ends the
// process at once.
class TInterruptGuard : public QObject {
    Q_OBJECT
public:
    explicit TInterruptGuard(std::function<void()> handler);
    ~TInterruptGuard() override;

private:
    std::function<void()> FHandler;
    std::unique_ptr<QSocketNotifier> FNotifier;
    bool FArmed = false;
};

} // namespace vrs::ctl
