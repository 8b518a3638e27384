#pragma once

#include <QString>

// What the command line asks of the program, decided before any window or
// display connection exists: either start the gauge, or end at once with
// `status` after printing `text` (to standard output for --help and
// --version, to standard error for a mistake).
struct CommandLineOutcome
{
    bool start = true;
    int status = 0;
    QString text;
};

// Reads main()'s arguments and prints what they ask for. The program has
// two options of its own, --help and --version; the toolkit's own options
// (-platform, -display, -style, ...) are accepted and left for the
// application object to act on. Anything else is an error: one line on
// standard error, and status 2. Needs no display: a plain core application
// object exists only while it runs.
CommandLineOutcome handleCommandLine(int argc, char **argv);
