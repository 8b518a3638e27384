#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

// The program's own diagnostics. Debug lines are on by default and can be
// switched off with QT_LOGGING_RULES="ferrowisp.debug=false"; tests that read
// them pick them out by this category.
Q_DECLARE_LOGGING_CATEGORY(lcFerrowisp)

// The debug lines below are read by the tests (tests/tst_docking.cpp and the
// end-to-end harness tests/e2e/desktop.py, which keeps one copy of their
// patterns): their wording is an interface. Each is logged as it stands,
// without quotes.

// Tests read it: the gauge's place after a left release, "x y".
QString releasedLine(QPoint pos);

// Tests read it: a fold or unfold ended, "animationfinished true" when the
// gauge ended unfolded, "animationfinished false" when it ended as a tab.
QString animationLine(bool showall);

// Tests read it: the gauge's window is cut to what it draws ("window shaped
// true", no compositing manager runs) or whole ("window shaped false").
QString shapeLine(bool cut);

// Tests read it: a window of the program laid out as a Wayland layer
// surface at `place` (logical pixels) of the output `output`, as it is shown
// and each time it moves: "layer surface monitot at 938,668 86x32 on X11-1".
QString waylandSurfaceLine(const QString &window, const QRect &place, const QString &output);
// Tests read it: that window hidden, "layer surface monitorwindowWindow gone".
QString waylandSurfaceGoneLine(const QString &window);
// Tests read it: that window got the keyboard, "layer surface
// monitorwindowWindow has the keyboard".
QString waylandKeyboardLine(const QString &window);
// Tests read it: the process window opens above the gauge, its top at `y`,
// because there is no room for it below.
QString popupAboveLine(int y);

// Tests read it: the kill ran to its end for `pids`, '"kill PID ..." N
// program killed.'
QString killedLine(const QStringList &pids);

// The kill's own output (what it said on its standard output and error),
// quoted as the debug stream quotes bytes.
QString killOutputLine(const QByteArray &output);

// Tests read it: the ticked pids after each tick change, '("12", "34")'.
QString killListLine(const QStringList &pids);
