#include "toolrun.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// How long a killed child, and then the rest of its group, may take to go.
constexpr int reapMs = 1000;
constexpr int groupGoneMs = 500;
// Without pidfds the end of a child is found by asking every few milliseconds.
constexpr int fallbackPollMs = 5;
// Reads at a time, and at most this many once nothing more is awaited: a pipe
// holds 64 KiB unless its writer enlarged it.
constexpr int chunk = 64 * 1024;
constexpr int drainReads = 64;
// Far more than any real run of these tools prints (`ip -s link` on a host
// with a thousand interfaces is under 1 MiB). A tool that writes more is
// ended as one that overruns its wait, before it can fill memory.
constexpr int outputCap = 16 * 1024 * 1024;

qint64 nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause(long microseconds)
{
    timespec pause{0, microseconds * 1000};
    nanosleep(&pause, nullptr);
}

// A descriptor closed whichever way the run ends.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f)
        : fd(f)
    {
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    bool open() const { return fd >= 0; }
};

struct SpawnActions
{
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes
{
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// A descriptor that becomes readable when `pid` ends (Linux 5.3 and later),
// or -1 where the kernel has none.
int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

// Collects `pid` if it has ended. Also true when there is nothing left to
// collect: with SIGCHLD ignored the kernel collects children itself.
bool collect(pid_t pid, int flags)
{
    while (true) {
        const pid_t done = ::waitpid(pid, nullptr, flags);
        if (done == pid)
            return true;
        if (done < 0 && errno == EINTR)
            continue;
        return done < 0 && errno == ECHILD;
    }
}

// Waits up to `timeoutMs` for `pid` to end, and collects it.
bool reap(pid_t pid, int pidfd, int timeoutMs)
{
    const qint64 deadline = nowMs() + timeoutMs;
    while (!collect(pid, WNOHANG)) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return false;
        if (pidfd >= 0) {
            pollfd ended{pidfd, POLLIN, 0};
            ::poll(&ended, 1, int(left));
        } else {
            pause(1000);
        }
    }
    return true;
}

// Whether a process of group `group` has yet to die. Zombies have died: what
// the tool started is collected by whoever inherits it, maybe much later.
bool groupRuns(pid_t group)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool runs = false;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[sizeof "/proc//stat" + sizeof entry->d_name];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const Fd stat(::open(path, O_RDONLY | O_CLOEXEC));
        if (!stat.open())
            continue;
        char text[512];
        const ssize_t size = ::read(stat.fd, text, sizeof text - 1);
        if (size <= 0)
            continue;
        text[size] = '\0';
        // 1234 (name) S 1 4321 ...: state, parent, process group. The name
        // may hold anything, a parenthesis too.
        const char *afterName = std::strrchr(text, ')');
        char state = 0;
        int parent = 0;
        int pgrp = 0;
        if (afterName && std::sscanf(afterName + 1, " %c %d %d", &state, &parent, &pgrp) == 3
            && pgrp == group && state != 'Z' && state != 'X') {
            runs = true;
            break;
        }
    }
    ::closedir(proc);
    return runs;
}

// Ends `pid` and its process group, and collects it; then waits a little
// until nothing of the group runs on, as a SIGKILL takes effect only when its
// receiver is next scheduled. False if `pid` could not be collected in time.
bool endGroup(pid_t pid, int pidfd)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL); // should it have left its group
    const bool reaped = reap(pid, pidfd, reapMs);
    const qint64 deadline = nowMs() + groupGoneMs;
    while (groupRuns(pid) && nowMs() < deadline)
        pause(1000);
    return reaped;
}

// Reads what `fd` holds, at most `reads` times; true at its end.
bool drain(int fd, QByteArray &output, int reads)
{
    char buffer[chunk];
    for (int i = 0; i < reads; ++i) {
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        if (size > 0) {
            output.append(buffer, int(size));
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        return size == 0 || errno != EAGAIN;
    }
    return false;
}

// The program file to execute: a name with a slash as it is, any other the
// first executable file of that name on PATH, read afresh on every call. When
// there is none, `fault` tells whether a file of that name was there at all.
QByteArray findProgram(const QString &program, ToolFault *fault)
{
    const QByteArray name = QFile::encodeName(program);
    *fault = ToolFault::NotFound;
    if (name.isEmpty() || name.contains('/'))
        return name;
    const char *variable = std::getenv("PATH");
    const QByteArray path = variable ? QByteArray(variable) : QByteArray("/usr/bin:/bin");
    for (const QByteArray &dir : path.split(':')) {
        if (dir.isEmpty())
            continue; // the current directory, which tools are not taken from
        const QByteArray candidate = dir + '/' + name;
        struct stat info;
        if (::stat(candidate.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::faccessat(AT_FDCWD, candidate.constData(), X_OK, AT_EACCESS) == 0)
            return candidate;
        *fault = ToolFault::NotExecutable;
    }
    return QByteArray();
}

} // namespace

ToolProcess::ToolProcess(QObject *parent)
    : QObject(parent)
{
}

ToolProcess::~ToolProcess()
{
    end();
}

void ToolProcess::end()
{
    if (child <= 0)
        return;
    const Fd pidfd(openPidfd(child));
    if (endGroup(child, pidfd.fd))
        child = 0;
}

// The tool is started with posix_spawn, which glibc does with CLONE_VM |
// CLONE_VFORK: the child runs in this process's memory until it executes the
// program. QProcess forks, and for a GUI process copying its memory map and
// then taking the page faults of copy-on-write is most of what starting a
// tool every second costs.
ToolRun runTool(ToolProcess *runner, const QString &program, const QStringList &arguments,
                int finishMs, const QByteArray &input, ToolErrors errors)
{
    ToolRun run;
    runner->end(); // a runner is only ever given back idle; be sure of it

    const QByteArray file = findProgram(program, &run.fault);
    if (file.isEmpty())
        return run;
    run.fault = ToolFault::CannotStart; // until it has started
    QList<QByteArray> words{file};
    for (const QString &argument : arguments)
        words.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // All close on exec: the child gets only what is put on 0, 1 and 2.
    int out[2];
    int in[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    Fd outRead(out[0]);
    Fd outWrite(out[1]);
    if (::pipe2(in, O_CLOEXEC) != 0)
        return run;
    Fd inRead(in[0]);
    Fd inWrite(in[1]);
    // Only this side's ends: a tool that stops reading, or never stops
    // writing, must not hold up the wait.
    ::fcntl(outRead.fd, F_SETFL, O_NONBLOCK);
    ::fcntl(inWrite.fd, F_SETFL, O_NONBLOCK);

    SpawnActions actions;
    posix_spawn_file_actions_adddup2(&actions.actions, inRead.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions.actions, outWrite.fd, STDOUT_FILENO);
    if (errors == ToolErrors::IntoOutput)
        posix_spawn_file_actions_adddup2(&actions.actions, outWrite.fd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nor anything this process opened without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions.actions, STDERR_FILENO + 1);
#endif

    // A group of its own, an empty signal mask, and SIGPIPE back to its
    // default: Qt ignores it process-wide once it has written to a socket,
    // and a tool whose reader went away should end as it would anywhere else.
    SpawnAttributes attributes;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setpgroup(&attributes.attributes, 0);
    posix_spawnattr_setsigmask(&attributes.attributes, &none);
    posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK
                                                         | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // glibc reports a failed exec here (and collects that child itself).
    const int spawned = ::posix_spawn(&pid, file.constData(), &actions.actions,
                                      &attributes.attributes, argv.data(), environ);
    inRead.reset();
    outWrite.reset();
    if (spawned != 0) {
        if (spawned == ENOENT)
            run.fault = ToolFault::NotFound;
        else if (spawned == EACCES || spawned == ENOEXEC || spawned == EISDIR)
            run.fault = ToolFault::NotExecutable;
        return run;
    }
    run.started = true;
    run.fault = ToolFault::TimedOut; // until it has ended
    runner->child = pid;
    emit runner->started();
    const Fd pidfd(openPidfd(pid));

    // SIGPIPE is held back while writing, rather than ignored for the whole
    // process, and one this thread raised is taken off again afterwards.
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t previousMask;
    bool pipeWasPending = false;
    if (input.isEmpty()) {
        inWrite.reset();
    } else {
        ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &previousMask);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        pipeWasPending = sigismember(&pending, SIGPIPE) == 1;
    }
    const char *unwritten = input.constData();
    qint64 left = input.size();

    const qint64 deadline = nowMs() + finishMs;
    bool outputEnded = false;
    bool ended = false;
    while (!ended) {
        const qint64 remaining = deadline - nowMs();
        if (remaining <= 0)
            break;
        int timeout = int(remaining);
        if (!pidfd.open() && timeout > fallbackPollMs)
            timeout = fallbackPollMs;

        pollfd fds[3];
        nfds_t count = 0;
        int outputAt = -1;
        int inputAt = -1;
        int endAt = -1;
        if (!outputEnded) {
            outputAt = int(count);
            fds[count++] = {outRead.fd, POLLIN, 0};
        }
        if (inWrite.open()) {
            inputAt = int(count);
            fds[count++] = {inWrite.fd, POLLOUT, 0};
        }
        if (pidfd.open()) {
            endAt = int(count);
            fds[count++] = {pidfd.fd, POLLIN, 0};
        }
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break; // cannot wait for it: treated as an overrun
        }

        // One read per wake-up, so that a tool that floods its output still
        // leaves the deadline to be seen.
        if (outputAt >= 0 && fds[outputAt].revents != 0)
            outputEnded = drain(outRead.fd, run.output, 1);
        if (run.output.size() > outputCap)
            break;
        if (inputAt >= 0 && fds[inputAt].revents != 0) {
            const ssize_t size = ::write(inWrite.fd, unwritten, size_t(qMin<qint64>(left, chunk)));
            if (size > 0) {
                unwritten += size;
                left -= size;
                if (left == 0)
                    inWrite.reset(); // the tool sees the end of its input
            } else if (size < 0 && errno != EAGAIN && errno != EINTR) {
                // The tool closed its input unread: it has what it wanted.
                inWrite.reset();
            }
        }
        if (endAt >= 0 ? fds[endAt].revents != 0 && collect(pid, 0) : collect(pid, WNOHANG))
            ended = true;
    }
    inWrite.reset();

    if (ended) {
        // All it wrote is in the pipe by now; what it started may still write.
        if (!outputEnded)
            drain(outRead.fd, run.output, drainReads);
        run.finished = true;
        run.fault = ToolFault::None;
        runner->child = 0;
    } else {
        const bool reaped = endGroup(pid, pidfd.fd);
        if (!outputEnded)
            drain(outRead.fd, run.output, drainReads);
        // One that SIGKILL did not end at once (stuck in the kernel) is left
        // to the runner, which tries again before its next tool and when it
        // goes.
        runner->child = reaped ? 0 : pid;
    }

    if (!input.isEmpty()) {
        // Raised by a write here, whether or not that write itself failed (a
        // reader that goes midway through a write leaves a partial count).
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        if (!pipeWasPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (::sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) { }
        }
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    }
    return run;
}
