/*
 * Runs an external tool while the caller blocks: runTool clears the runner, starts the program,
 * feeds it input and collects its output. A ToolProcess child leads its own process group, which
 * end() kills whole. With a plain QProcess only the direct child is killed.
 */
#include "toolrun.h"

#include <signal.h>
#include <unistd.h>

ToolProcess::ToolProcess(QObject *parent)
    : QProcess(parent)
{
}

ToolProcess::~ToolProcess()
{
    end();
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void ToolProcess::setupChildProcess()
{
    // Runs in the child between fork and exec.
    ::setpgid(0, 0);
}
QT_WARNING_POP

void ToolProcess::end()
{
    if (state() == QProcess::NotRunning)
        return;
    const qint64 group = processId();
    // setpgid(0, 0) made the group id equal the child's pid, so pid 4321 is signalled as -4321; a
    // 0 would hit this program's own group.
    if (group > 0)
        ::kill(static_cast<pid_t>(-group), SIGKILL);
    kill();
    waitForFinished(1000);
}

namespace {

void endChild(QProcess *process)
{
    if (auto *tool = qobject_cast<ToolProcess *>(process)) {
        tool->end();
    } else if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
}

} // namespace

ToolRun runTool(QProcess *process, const QString &program, const QStringList &arguments,
                int startMs, int finishMs, const QByteArray &input)
{
    ToolRun run;
    endChild(process); // a runner is only ever given back idle; be sure of it

    process->start(program, arguments, QIODevice::ReadWrite);
    if (!process->waitForStarted(startMs)) {
        endChild(process);
        return run;
    }
    run.started = true;
    if (!input.isEmpty())
        process->write(input);
    // A tool that reads to end of input, like a shell fed its script, finishes only after this.
    process->closeWriteChannel();

    run.finished = process->waitForFinished(finishMs);
    run.output = process->readAllStandardOutput();
    if (!run.finished)
        endChild(process);
    return run;
}

QString outputText(const QByteArray &output)
{
    // -1 without a NUL, so the whole output is kept.
    const int nul = output.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? output : output.left(nul));
}
