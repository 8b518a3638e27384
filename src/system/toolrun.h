#pragma once

#include "toolfaults.h"
#include "tooltext.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <sys/types.h>

class ToolProcess;

struct ToolRun
{
    bool started = false;
    bool finished = false;
    QByteArray output;                 // standard output, also what came before an overrun
    ToolFault fault = ToolFault::None; // why it did not start, or did not finish
};

// What a tool does with its standard error.
enum class ToolErrors {
    Discard,
    IntoOutput, // for tools whose only word on failure is there
};

// Runs `program` with `arguments` on `runner`, feeding it `input` on its
// standard input, and waits at most `finishMs` for it to end. The program is looked up on PATH as
// it is at the time of the call; a name with a slash is used as it is. A program that is not found
// or cannot be executed is not started. Each tool runs in a process group of its own with its
// standard error thrown away; one that overruns its wait is ended with its whole group and
// collected before this returns, so the runner is free for the next tool and no child outlives the
// call.
//
// With ToolErrors::IntoOutput its standard error goes to the same pipe as its
// output instead.
//
// Starting is synchronous: by the time the child is there it has already
// executed the program or failed to, so there is no start to wait for.
ToolRun runTool(ToolProcess *runner, const QString &program, const QStringList &arguments,
                int finishMs, const QByteArray &input = QByteArray(),
                ToolErrors errors = ToolErrors::Discard);

// Starts the tools of its owner, one at a time, through runTool. A child still
// running when the runner goes (which runTool itself never leaves behind,
// short of one that SIGKILL cannot end at once) is ended with its group then.
class ToolProcess : public QObject
{
    Q_OBJECT

public:
    explicit ToolProcess(QObject *parent = nullptr);
    ~ToolProcess() override;

    // Whether a child started here has yet to be collected.
    bool running() const { return child > 0; }

    // Ends the running child and its process group, and collects it.
    void end();

signals:
    // A tool has started on this runner (emitted from within runTool).
    void started();

private:
    pid_t child = 0;

    friend ToolRun runTool(ToolProcess *runner, const QString &program,
                           const QStringList &arguments, int finishMs, const QByteArray &input,
                           ToolErrors errors);
};
