/*
 * Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the application. The handler only writes
 * the signal's number into a pipe, since little else may be done in signal context; a notifier on
 * the read end then calls arrived() from the event loop. The write end and the previous handlers
 * are shared by the whole process, so only one object may exist at a time.
 */
#include "quitsignals.h"

#include "diagnostics.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler; -1 while no QuitOnSignals exists.
volatile sig_atomic_t writeEnd = -1;

struct sigaction previous[sizeof quitSignals / sizeof quitSignals[0]];

extern "C" void onQuitSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    if (writeEnd >= 0 && ::write(writeEnd, &byte, 1) < 0) {
        // A full pipe already holds a quit.
    }
    errno = saved;
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and arrived() stops
    // reading at an empty one.
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcFerrowisp) << "no pipe for signals: SIGTERM ends the gauge unsaved";
        return;
    }
    writeEnd = pipe[1];
    notifier = new QSocketNotifier(pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitOnSignals::arrived);

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof quitSignals / sizeof quitSignals[0]; ++i)
        ::sigaction(quitSignals[i], &action, &previous[i]);
}

QuitOnSignals::~QuitOnSignals()
{
    if (pipe[0] < 0)
        return;
    // Handlers go back first, so that no later signal writes to a closed descriptor.
    for (size_t i = 0; i < sizeof quitSignals / sizeof quitSignals[0]; ++i)
        ::sigaction(quitSignals[i], &previous[i], nullptr);
    writeEnd = -1;
    delete notifier;
    ::close(pipe[0]);
    ::close(pipe[1]);
}

void QuitOnSignals::arrived()
{
    char numbers[64];
    ssize_t size;
    int last = 0;
    while ((size = ::read(pipe[0], numbers, sizeof numbers)) > 0)
        last = numbers[size - 1];
    qCDebug(lcFerrowisp) << "quit on signal" << last;
    QCoreApplication::quit();
}
