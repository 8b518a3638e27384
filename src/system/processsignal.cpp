#include "processsignal.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Closes the pidfd however terminateProcess() returns.
struct PidFd
{
    int fd = -1;
    ~PidFd()
    {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

qint64 processStartTime(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // One line, well under a page even with the longest name.
    return runningStartTime(stat.read(4096));
}

bool stillRunning(const TickedProcess &process)
{
    return sameProcess(process, process.pid, processStartTime(process.pid));
}

SignalResult terminateProcess(const TickedProcess &process)
{
    const auto refused = [&process](KillFailure why, int error = 0) {
        return SignalResult{SignalOutcome::Refused,
                            {process.pid, why,
                             error ? QString::fromLocal8Bit(strerror(error)) : QString()}};
    };
    bool ok = false;
    const int pid = process.pid.toInt(&ok);
    if (!ok || pid <= 0)
        return refused(KillFailure::Ended);

    PidFd handle;
    handle.fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle.fd < 0) {
        const int error = errno;
        if (error == ESRCH)
            return refused(KillFailure::Ended);
        if (error == ENOSYS)
            return {SignalOutcome::NoPidfd, {}};
        return refused(KillFailure::Other, error);
    }
    // The pidfd names the process that held the pid when it was taken: if
    // that is still the ticked one now, it is the one signalled below.
    if (!stillRunning(process))
        return refused(KillFailure::Ended);
    if (syscall(SYS_pidfd_send_signal, handle.fd, SIGTERM, nullptr, 0) == 0)
        return {SignalOutcome::Sent, {}};
    const int error = errno;
    if (error == ESRCH)
        return refused(KillFailure::Ended);
    if (error == EPERM)
        return refused(KillFailure::NotPermitted);
    if (error == ENOSYS)
        return {SignalOutcome::NoPidfd, {}};
    return refused(KillFailure::Other, error);
}
