#pragma once

#include <QString>

// What the command line asks of the program, decided before any window or
// display connection exists: either start the gauge, or end at once with
// `status` after printing `text` (to standard output for --help and
// --version, to standard error for a mistake).
struct CommandLineOutcome
{
    bool start = true;
    bool processes = false; // --processes: the process window, open
    int status = 0;
    QString text;
};

// Reads main()'s arguments and prints what they ask for. The program has
// three options of its own, --help, --version and --processes; the toolkit's own options
// (-platform, -display, -style, ...) are accepted and left for the
// application object to act on. Anything else is an error: one line on
// standard error, and status 2. Needs no display: a plain core application
// object exists only while it runs.
CommandLineOutcome handleCommandLine(int argc, char **argv);
