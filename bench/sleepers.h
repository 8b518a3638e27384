#pragma once

#include <sys/types.h>

#include <vector>

// Extra sleeping processes that load the machine's process list. Every one is
// ended by its pid when this object goes, when the benchmark is interrupted
// or crashes (a signal handler ends them), and, should all of that fail, by
// the kernel when the benchmark dies (each asks for SIGKILL on its parent's
// death).
class Sleepers
{
public:
    Sleepers() = default;
    Sleepers(const Sleepers &) = delete;
    Sleepers &operator=(const Sleepers &) = delete;
    ~Sleepers();

    // Starts `count` more sleeping processes and waits until each of them
    // runs `sleep`; false (with those started so far still held) when a fork
    // fails or they do not all get there within ten seconds.
    bool start(int count);

    // Ends every process started here and reaps it.
    void end();

    int size() const { return int(pids.size()); }

private:
    std::vector<pid_t> pids;
};
