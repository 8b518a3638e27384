// The debug lines the tests read, word for word: the widget tests compare
// against these definitions and the end-to-end harness keeps a copy of their
// patterns, so a change of wording shows here first.
#include "diagnostics.h"

#include <QtTest>

// Pins the exact wording of the program's debug lines. A table pairs the result of each formatting
// function with the literal text expected of it, and QtTest runs one comparison per row, so a
// mismatch is reported under its row name. A separate test sends one such line through the real
// logging category with a temporary message handler, to see what arrives in the log.
class tst_diagnostics : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void loggedAsTheyStand();
};

void tst_diagnostics::lines_data()
{
    // Each row must stream its values in this column order and with these types.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("released") << releasedLine(QPoint(300, 200)) << "300 200";
    QTest::newRow("released off the desktop") << releasedLine(QPoint(-13, -1)) << "-13 -1";
    QTest::newRow("unfolded") << animationLine(true) << "animationfinished true";
    QTest::newRow("folded") << animationLine(false) << "animationfinished false";
    QTest::newRow("layer surface")
        << waylandSurfaceLine("monitot", QRect(938, 668, 86, 32), "X11-1")
        << "layer surface monitot at 938,668 86x32 on X11-1";
    // A null name is printed as "-", so the line keeps its number of words; negative coordinates
    // keep their sign.
    QTest::newRow("layer surface, unnamed window")
        << waylandSurfaceLine(QString(), QRect(-4, 0, 18, 32), "HDMI-A-1")
        << "layer surface - at -4,0 18x32 on HDMI-A-1";
    QTest::newRow("layer surface gone") << waylandSurfaceGoneLine("monitorwindowWindow")
                                        << "layer surface monitorwindowWindow gone";
    QTest::newRow("layer surface with the keyboard")
        << waylandKeyboardLine("monitorwindowWindow")
        << "layer surface monitorwindowWindow has the keyboard";
    QTest::newRow("shaped") << shapeLine(true) << "window shaped true";
    QTest::newRow("whole") << shapeLine(false) << "window shaped false";
    QTest::newRow("popup above") << popupAboveLine(656)
                                 << "no room below the gauge: process window above it at y 656";
    // The number after the quoted command is the count of ids: one id gives 1, two give 2.
    QTest::newRow("killed one") << killedLine({"4242"}) << "\"kill 4242\" 1  program killed.";
    QTest::newRow("killed two") << killedLine({"4242", "4243"})
                                << "\"kill 4242 4243\" 2  program killed.";
    QTest::newRow("kill said nothing") << killOutputLine(QByteArray()) << "\"\"";
    // The trailing newline must come out as a backslash and an n, which keeps the output on one
    // log line.
    QTest::newRow("kill output") << killOutputLine("bash: line 1: kill: (77) - No such process\n")
                                 << "\"bash: line 1: kill: (77) - No such process\\n\"";
    QTest::newRow("no ticks") << killListLine({}) << "()";
    QTest::newRow("one tick") << killListLine({"6758"}) << "(\"6758\")";
    QTest::newRow("two ticks") << killListLine({"6758", "6760"}) << "(\"6758\", \"6760\")";
}

void tst_diagnostics::lines()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    QCOMPARE(line, text);
}

// The lines reach the log in the program's category without further quotes.
void tst_diagnostics::loggedAsTheyStand()
{
    // Static because a lambda converts to a plain handler pointer only if it captures nothing.
    static QStringList seen;
    seen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type == QtDebugMsg && context.category
                && QLatin1String(context.category) == QLatin1String("ferrowisp"))
                seen << message;
        });
    // Without noquote(), QDebug would wrap the string in quotes and escape those inside it.
    qCDebug(lcFerrowisp).noquote() << killListLine({"6758"});
    // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
    // this handler installed.
    qInstallMessageHandler(previous);
    QCOMPARE(seen, QStringList{"(\"6758\")"});
}

QTEST_APPLESS_MAIN(tst_diagnostics)
#include "tst_diagnostics.moc"
