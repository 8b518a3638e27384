#include "sleepers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pids a signal handler must end: a plain array, since the handler may
// only read memory and call kill(). A pid leaves it before it is reaped, so
// the handler never signals a pid that the system may have handed on.
constexpr int registryMax = 8192;
pid_t registry[registryMax];
volatile sig_atomic_t registered = 0;

void endRegistered(int signal)
{
    for (sig_atomic_t i = 0; i < registered; ++i)
        ::kill(registry[i], SIGKILL);
    registered = 0;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT})
        std::signal(signal, endRegistered);
}

bool runsSleep(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sleep";
}

} // namespace

Sleepers::~Sleepers()
{
    end();
}

bool Sleepers::start(int count)
{
    installHandlers();
    const pid_t self = getpid();
    for (int i = 0; i < count; ++i) {
        if (registered >= registryMax)
            return false;
        const pid_t pid = fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            // The child: only calls that are safe after fork in a threaded
            // program, then exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != self)
                _exit(0);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execl("/bin/sleep", "sleep", "600", static_cast<char *>(nullptr));
            _exit(127);
        }
        pids.push_back(pid);
        registry[registered] = pid;
        registered = registered + 1;
    }

    QElapsedTimer waited;
    waited.start();
    size_t ready = 0;
    while (ready < pids.size()) {
        if (runsSleep(pids[ready])) {
            ++ready;
        } else if (waited.elapsed() > 10000) {
            return false;
        } else {
            QThread::msleep(5);
        }
    }
    return true;
}

void Sleepers::end()
{
    if (pids.empty())
        return;
    for (pid_t pid : pids)
        ::kill(pid, SIGKILL);

    // Out of the registry before reaping; killed but unreaped, each pid is
    // still ours.
    sig_atomic_t kept = 0;
    for (sig_atomic_t i = 0; i < registered; ++i) {
        if (std::find(pids.begin(), pids.end(), registry[i]) == pids.end())
            registry[kept++] = registry[i];
    }
    registered = kept;

    for (pid_t pid : pids) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
    pids.clear();
}
