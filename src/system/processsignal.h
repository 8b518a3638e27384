#pragma once

#include "killpids.h"
#include "ticklist.h"

#include <QString>

// The start time of the process that now holds `pid`, read from
// /proc/PID/stat; -1 when no running process holds it.
qint64 processStartTime(const QString &pid);

// What became of a ticked process asked to end.
enum class SignalOutcome {
    Sent,    // it got SIGTERM
    Refused, // it was not signalled, for `refusal`'s reason
    NoPidfd, // the kernel has no pidfd_open (before 5.3): nothing was sent
};

struct SignalResult
{
    SignalOutcome outcome = SignalOutcome::Refused;
    // For Refused: Ended (it had already ended, or its pid is another
    // process's now), NotPermitted, or Other in the system's words.
    KillRefusal refusal;
};

// Sends SIGTERM to `process` through a pidfd: the pidfd is taken first and
// the process it names is checked against the tick afterwards, so a pid
// handed on after the check cannot be signalled, the signal going to the
// pidfd's own process or, once that has ended, nowhere.
SignalResult terminateProcess(const TickedProcess &process);

// Whether `process` still runs as ticked: its pid is held by a running
// process with the start time of the tick. The check made right before a
// kill that cannot go through a pidfd.
bool stillRunning(const TickedProcess &process);
