#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// A child-process runner that starts each tool in a process group of its own,
// so a tool that overruns its wait can be ended together with whatever it
// started (a shell's pipeline, a script's sleep).
class ToolProcess : public QProcess
{
    Q_OBJECT

public:
    explicit ToolProcess(QObject *parent = nullptr);
    ~ToolProcess() override;

    // Ends the running child and its process group, and reaps it.
    void end();

protected:
    void setupChildProcess() override;
};

struct ToolRun
{
    bool started = false;
    bool finished = false;
    QByteArray output; // standard output, also what came before an overrun
};

// Runs `program` with `arguments` on `process`, feeding it `input` on its
// standard input, and waits at most `startMs` for it to start and `finishMs`
// for it to end. A child that overruns either wait is ended before this
// returns, so the runner is free for the next tool and no child outlives it.
ToolRun runTool(QProcess *process, const QString &program, const QStringList &arguments,
                int startMs, int finishMs, const QByteArray &input = QByteArray());

// A tool's output as text: UTF-8, up to its first NUL byte.
QString outputText(const QByteArray &output);
