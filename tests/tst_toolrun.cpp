// runTool itself: what a tool is given and what comes back, tools that are
// missing, cannot be run, fail, hang with children of their own, leave their
// input unread or close it, and whether a long series of runs leaves any
// descriptor or child behind. Fake tools are scripts in a temporary directory
// put first on PATH; the real `free`, `cat` and `perl` stand for well-behaved
// tools.
#include "faketools.h"
#include "procfs.h"
#include "toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {

// A wait that no tool which ends by itself comes near, and the bound its run
// must stay under: a run past it waited out its wait instead of seeing the
// tool end. The hanging fakes sleep ten minutes and are waited for 300 ms at
// most, so the same bound shows their hang is cut. Both are far from anything
// a machine many times slower or fully busy would take.
constexpr int longWaitMs = 60000;
constexpr qint64 boundMs = 30000;

int openDescriptors()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return fds.entryList(QDir::NoDotAndDotDot | QDir::System).size();
}

// Children of this process in any state, zombies included.
QStringList childProcesses()
{
    QStringList found;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // 1234 (name) S 1 ...: the parent follows the state.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self)
            found << pid + QStringLiteral(" (") + QString::fromLatin1(fields.at(0)) + ')';
    }
    return found;
}

QByteArray bytes(int size)
{
    QByteArray text;
    text.reserve(size);
    for (int i = 0; text.size() < size; ++i)
        text += QByteArray::number(i) + '\n';
    text.truncate(size);
    return text;
}

} // namespace

class tst_toolrun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void run_data();
    void run();
    void pathReadAtEachCall();
    void exitLeavingAChildOnItsOutput();
    void nothingLeftAfterManyRuns();

private:
    void killRecorded();

    FakeTools fakes;
};

void tst_toolrun::initTestCase()
{
    // What the runner must not rely on: a process that dies of a broken pipe.
    ::signal(SIGPIPE, SIG_DFL);
}

void tst_toolrun::init()
{
    fakes.init();
    fakes.usePath();
}

void tst_toolrun::cleanup()
{
    killRecorded();
    fakes.cleanup();
}

// Leaves nothing a fake recorded running after a failed case.
void tst_toolrun::killRecorded()
{
    const QStringList files = QDir(fakes.path()).entryList({QStringLiteral("*.pid")});
    for (const QString &name : files) {
        QFile file(fakes.filePath(name));
        const qint64 pid =
            file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
        if (pid > 0 && alive(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
}

void tst_toolrun::run_data()
{
    QTest::addColumn<QString>("program"); // "tool": the script, executable
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("finishMs");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QByteArray>("output");

    const QStringList none;
    const QByteArray noInput;
    const QByteArray mib = bytes(1024 * 1024);
    const QByteArray big = bytes(4 * 1024 * 1024);

    QTest::newRow("output collected")
        << "tool" << QByteArray("printf 'one\\ntwo\\n'\n") << none << noInput << longWaitMs << true
        << true << QByteArray("one\ntwo\n");
    QTest::newRow("arguments passed as they are")
        << "tool" << QByteArray("printf '[%s]' \"$@\"\n") << QStringList{"a b", "", "*", "$HOME"}
        << noInput << longWaitMs << true << true << QByteArray("[a b][][*][$HOME]");
    QTest::newRow("standard error thrown away")
        << "tool" << QByteArray("echo wrong >&2\necho right\n") << none << noInput << longWaitMs
        << true << true << QByteArray("right\n");
    QTest::newRow("input fed, then its end")
        << "tool" << QByteArray("cat\necho end\n") << none << QByteArray("line 1\nline 2")
        << longWaitMs << true << true << QByteArray("line 1\nline 2end\n");
    QTest::newRow("no input: its end at once")
        << "tool" << QByteArray("cat\necho end\n") << none << noInput << longWaitMs << true << true
        << QByteArray("end\n");
    // More than either pipe holds, each way at once: feeding it all before
    // reading would leave cat and the runner waiting for each other.
    QTest::newRow("1 MiB through the real cat")
        << "cat" << QByteArray() << none << mib << longWaitMs << true << true << mib;
    QTest::newRow("exit status 3 still finishes")
        << "tool" << QByteArray("echo out\nexit 3\n") << none << noInput << longWaitMs << true
        << true << QByteArray("out\n");
    QTest::newRow("killed by a signal still finishes")
        << "tool" << QByteArray("echo out\nkill -9 $$\n") << none << noInput << longWaitMs << true
        << true << QByteArray("out\n");
    QTest::newRow("not on PATH") << "ferrowisp-no-such-tool" << QByteArray() << none << noInput
                                 << longWaitMs << false << false << QByteArray();
    QTest::newRow("on PATH but not executable")
        << "plain" << QByteArray("echo ran\n") << none << noInput << longWaitMs << false << false
        << QByteArray();
    QTest::newRow("absolute path, not executable")
        << "$dir/plain" << QByteArray("echo ran\n") << none << noInput << longWaitMs << false
        << false << QByteArray();
    QTest::newRow("absolute path, a directory") << "$dir" << QByteArray() << none << noInput
                                                << longWaitMs << false << false << QByteArray();
    QTest::newRow("absolute path, missing") << "$dir/missing" << QByteArray() << none << noInput
                                            << longWaitMs << false << false << QByteArray();
    QTest::newRow("absolute path, runs")
        << "$dir/tool" << QByteArray("echo ran\n") << none << noInput << longWaitMs << true << true
        << QByteArray("ran\n");
    // A hang: ended with what it started, what it wrote before kept.
    QTest::newRow("hangs in a child it waits for")
        << "tool"
        << QByteArray("echo $$ > $dir/tool.pid\necho partial\n"
                      "sleep 600 &\necho $! > $dir/child.pid\nwait\n")
        << none << noInput << 300 << true << false << QByteArray("partial\n");
    QTest::newRow("hangs deaf to TERM, HUP and INT")
        << "tool"
        << QByteArray("trap '' TERM HUP INT\necho $$ > $dir/tool.pid\nprintf partial\n"
                      "sleep 600 &\necho $! > $dir/child.pid\nsleep 600 &\nwait\n")
        << none << noInput << 300 << true << false << QByteArray("partial");
    QTest::newRow("never reads a large input, ends")
        << "tool" << QByteArray("sleep 0.2\necho done\n") << none << big << longWaitMs << true
        << true << QByteArray("done\n");
    QTest::newRow("never reads a large input, hangs")
        << "tool" << QByteArray("echo $$ > $dir/tool.pid\nexec sleep 600\n") << none << big << 300
        << true << false << QByteArray();
    // The broken pipe must neither end this process nor the run.
    QTest::newRow("closes its input unread")
        << "tool" << QByteArray("exec 0<&-\nsleep 0.2\necho done\n") << none << big << longWaitMs
        << true << true << QByteArray("done\n");
    // Input written only as fast as it is read: a write of more than its
    // pipe has room for would wait, deaf to the deadline.
    QTest::newRow("reads some of its input, then hangs")
        << "tool"
        << QByteArray("echo $$ > $dir/tool.pid\nhead -c 100000 >/dev/null\nexec sleep 600\n")
        << none << big << 300 << true << false << QByteArray();
    // Gone with more in its pipe than one read takes.
    QTest::newRow("exits with a full enlarged pipe")
        << "perl" << QByteArray()
        << QStringList{"-e", "fcntl(STDOUT, 1031, 1048576) or die; print 'x' x 524288"} << noInput
        << longWaitMs << true << true << QByteArray(524288, 'x');
    QTest::newRow("reads a little of its input")
        << "tool" << QByteArray("head -c 5\n") << none << big << longWaitMs << true << true
        << big.left(5);
}

void tst_toolrun::run()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, finishMs);
    QFETCH(bool, started);
    QFETCH(bool, finished);
    QFETCH(QByteArray, output);

    if (!script.isEmpty()) {
        fakes.writeFake(QStringLiteral("tool"), script);
        fakes.writeFake(QStringLiteral("plain"), script, false);
    }
    program = fakes.inDir(program);

    ToolProcess runner;
    int startSignals = 0;
    connect(&runner, &ToolProcess::started, this, [&startSignals] { ++startSignals; });
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runTool(&runner, program, arguments, finishMs, input);
    const qint64 took = clock.elapsed();

    QCOMPARE(run.started, started);
    QCOMPARE(run.finished, finished);
    QCOMPARE(run.output.size(), output.size());
    QCOMPARE(run.output, output);
    QCOMPARE(startSignals, started ? 1 : 0);
    QVERIFY2(took < boundMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    if (started && !finished)
        QVERIFY2(took >= finishMs, qPrintable(QStringLiteral("gave up after %1 ms").arg(took)));
    QVERIFY(!runner.running());

    // Whatever it recorded has gone with it, by the time the call returned.
    for (const QString &name : {QStringLiteral("tool.pid"), QStringLiteral("child.pid")}) {
        QFile file(fakes.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const qint64 pid = file.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        QVERIFY2(!alive(pid), qPrintable(QStringLiteral("%1 %2 still runs").arg(name).arg(pid)));
    }
    QCOMPARE(childProcesses(), QStringList());
}

// Tests, and users' sessions, change PATH while the program runs.
void tst_toolrun::pathReadAtEachCall()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    fakes.writeFake(QStringLiteral("tool"), "echo first\n");
    QFile second(other.filePath(QStringLiteral("tool")));
    QVERIFY(second.open(QIODevice::WriteOnly));
    second.write("#!/bin/bash\necho second\n");
    second.close();
    QVERIFY(second.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    ToolProcess runner;
    QCOMPARE(runTool(&runner, QStringLiteral("tool"), {}, longWaitMs).output,
             QByteArray("first\n"));
    qputenv("PATH", QFile::encodeName(other.path()) + ':' + QFile::encodeName(fakes.path()));
    QCOMPARE(runTool(&runner, QStringLiteral("tool"), {}, longWaitMs).output,
             QByteArray("second\n"));
    fakes.restorePath();
    QVERIFY(!runTool(&runner, QStringLiteral("tool"), {}, longWaitMs).started);
}

// The tool's end is the end of the run, even while something it left
// behind still holds its output open.
void tst_toolrun::exitLeavingAChildOnItsOutput()
{
    fakes.writeFake(QStringLiteral("tool"), "sleep 600 &\necho $! > $dir/child.pid\necho done\n");
    ToolProcess runner;
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runTool(&runner, QStringLiteral("tool"), {}, longWaitMs);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < boundMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    QVERIFY(run.started);
    QVERIFY(run.finished);
    QCOMPARE(run.output, QByteArray("done\n"));
    QVERIFY(!runner.running());
    QCOMPARE(childProcesses(), QStringList());
}

// Every way a run can end, over and over: no descriptor and no child may
// be left, not even a zombie.
void tst_toolrun::nothingLeftAfterManyRuns()
{
    fakes.writeFake(QStringLiteral("hang"), "sleep 600 &\nwait\n");
    fakes.writeFake(QStringLiteral("deaf"), "exec 0<&-\necho done\n");
    const QByteArray input = bytes(256 * 1024);

    ToolProcess runner;
    // The first runs may open what stays open (the locale, caches).
    runTool(&runner, QStringLiteral("free"), {QStringLiteral("-m")}, longWaitMs);
    runTool(&runner, QStringLiteral("cat"), {}, longWaitMs, input);
    const int before = openDescriptors();

    int counts[5] = {};
    for (int i = 0; i < 200; ++i) {
        ToolRun run;
        switch (i % 5) {
        case 0:
            run = runTool(&runner, QStringLiteral("free"), {QStringLiteral("-m")}, longWaitMs);
            counts[0] += run.finished && run.output.startsWith("  ") && run.output.contains("Mem:");
            break;
        case 1:
            run = runTool(&runner, QStringLiteral("cat"), {}, longWaitMs, input);
            counts[1] += run.finished && run.output == input;
            break;
        case 2:
            run = runTool(&runner, QStringLiteral("ferrowisp-no-such-tool"), {}, longWaitMs);
            counts[2] += !run.started;
            break;
        case 3:
            run = runTool(&runner, QStringLiteral("deaf"), {}, longWaitMs, input);
            counts[3] += run.finished && run.output == "done\n";
            break;
        case 4:
            // Only every twentieth run hangs, to keep the loop short.
            if (i % 20 == 4) {
                run = runTool(&runner, QStringLiteral("hang"), {}, 20);
                counts[4] += run.started && !run.finished;
            } else {
                ++counts[4];
            }
            break;
        }
    }
    for (int kind = 0; kind < 5; ++kind)
        QVERIFY2(counts[kind] == 40,
                 qPrintable(
                     QStringLiteral("kind %1: %2 of 40 as expected").arg(kind).arg(counts[kind])));
    QCOMPARE(openDescriptors(), before);
    QCOMPARE(childProcesses(), QStringList());
    QVERIFY(!runner.running());
}

QTEST_MAIN(tst_toolrun)
#include "tst_toolrun.moc"
