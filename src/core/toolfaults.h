#pragma once

#include <QMap>
#include <QString>

// Why a tool gave nothing to read.
enum class ToolFault {
    None,          // it ran and ended within its wait
    NotFound,      // no program of that name on PATH
    NotExecutable, // there, but not a program this user may run
    CannotStart,   // found, but the system could not start it
    TimedOut,      // started, but did not end within its wait
};

// Which tools cannot be run, from the outcome of each run. A tool is reported
// when it starts failing and when it works again, never on every run.
class ToolFaults
{
public:
    // Records how a run of `tool` went. Returns the warning that this run
    // calls for: one when the tool starts failing, one when it works again,
    // and an empty text when nothing changed.
    QString record(const QString &tool, ToolFault fault);

    // The tools that cannot be run and why, a line each, in the gauge's
    // language; empty when every tool works.
    QString toolTip() const;

private:
    QMap<QString, ToolFault> failing; // by name, so the text keeps its order
};
