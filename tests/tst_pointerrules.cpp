// What the gauge makes of the pointer as the X server reports it: whether a
// leave means the pointer has gone, and whether a press seen anywhere on the
// desktop closes the process window.
#include "pointerrules.h"

#include <QtTest>

Q_DECLARE_METATYPE(PointerReport::Over)

class tst_pointerrules : public QObject
{
    Q_OBJECT

private slots:
    void pointerLeft_data();
    void pointerLeft();
    void followPointer_data();
    void followPointer();
    void pressClosesPopup_data();
    void pressClosesPopup();
    void onBarePart_data();
    void onBarePart();
};

void tst_pointerrules::pointerLeft_data()
{
    QTest::addColumn<PointerReport::Over>("over");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QRect>("gauge");
    QTest::addColumn<bool>("left");
    // Whether it is asked again a moment later before the gauge folds.
    QTest::addColumn<bool>("uncertain");

    const QRect top(486, 0, 86, 32);
    const QRect rightTab(1006, 300, 18, 32);
    // A window manager that moves the frame before it resizes the window in
    // it sends a leave while the pointer is still over the gauge: it stays.
    QTest::newRow("stray leave, over the gauge's frame")
        << PointerReport::SomeWindow << QPoint(500, 10) << top << false << false;
    QTest::newRow("stray leave, right tab unfolding")
        << PointerReport::SomeWindow << QPoint(1010, 310) << rightTab << false << false;
    QTest::newRow("onto another X window")
        << PointerReport::SomeWindow << QPoint(500, 200) << top << true << false;
    QTest::newRow("just below the gauge")
        << PointerReport::SomeWindow << QPoint(500, 32) << top << true << false;
    // Under XWayland: the position stays where the pointer last was over an
    // X window, inside the gauge, once it went to a Wayland window or the
    // bare desktop. Over no X window, it is gone whatever the position.
    QTest::newRow("XWayland, pointer on a Wayland window, stale position")
        << PointerReport::NoWindow << QPoint(500, 10) << top << true << true;
    QTest::newRow("bare root window")
        << PointerReport::NoWindow << QPoint(500, 400) << top << true << false;
    // No X server to ask: the toolkit's pointer position decides.
    QTest::newRow("no answer, inside")
        << PointerReport::Unknown << QPoint(500, 10) << top << false << false;
    QTest::newRow("no answer, outside")
        << PointerReport::Unknown << QPoint(500, 400) << top << true << false;
    // Wayland: the compositor's leave is exact, and the toolkit's last
    // position, on the gauge's edge, decides nothing.
    QTest::newRow("Wayland, left, last seen on the edge")
        << PointerReport::OffGauge << QPoint(500, 31) << top << true << false;
    QTest::newRow("Wayland, still on the gauge, outside the place believed")
        << PointerReport::OnGauge << QPoint(500, 200) << top << false << false;
}

void tst_pointerrules::pointerLeft()
{
    QFETCH(PointerReport::Over, over);
    QFETCH(QPoint, pos);
    QFETCH(QRect, gauge);
    QFETCH(bool, left);
    QFETCH(bool, uncertain);

    PointerReport report;
    report.over = over;
    report.pos = pos;
    QCOMPARE(::pointerLeft(report, gauge), left);
    QCOMPARE(::leaveUncertain(report, gauge), uncertain);
}

void tst_pointerrules::followPointer_data()
{
    QTest::addColumn<PointerReport::Over>("over");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QRect>("gauge");
    QTest::addColumn<bool>("folded");
    QTest::addColumn<int>("follow");

    const QRect rightTab(1006, 390, 18, 32);
    const QRect right(938, 390, 86, 32);
    const int stay = int(Follow::Stay);
    // A leave during the tab's unfold turned it round: it ended folded
    // with the pointer on it.
    QTest::newRow("tab, pointer on it") << PointerReport::SomeWindow << QPoint(1015, 405)
                                        << rightTab << true << int(Follow::Unfold);
    QTest::newRow("tab, pointer elsewhere on X")
        << PointerReport::SomeWindow << QPoint(500, 405) << rightTab << true << stay;
    // Under XWayland: over no X window, the stale position inside is no hover.
    QTest::newRow("tab, XWayland, pointer on the bare desktop")
        << PointerReport::NoWindow << QPoint(1015, 405) << rightTab << true << stay;
    // Under XWayland, over no X window with the last place seen outside.
    QTest::newRow("unfolded, XWayland, pointer gone")
        << PointerReport::NoWindow << QPoint(600, 405) << right << false << int(Follow::Fold);
    // Right after the unfold moved the window, mutter has not yet handed
    // the pointer still on the gauge back to X: no fold under it.
    QTest::newRow("unfolded, XWayland, last seen on the gauge")
        << PointerReport::NoWindow << QPoint(1015, 405) << right << false << stay;
    QTest::newRow("unfolded, pointer on another X window")
        << PointerReport::SomeWindow << QPoint(500, 405) << right << false << int(Follow::Fold);
    QTest::newRow("unfolded, pointer on it")
        << PointerReport::SomeWindow << QPoint(980, 405) << right << false << stay;
    // Nothing to ask: the enter and leave events decide alone.
    QTest::newRow("no answer, tab")
        << PointerReport::Unknown << QPoint(1015, 405) << rightTab << true << stay;
    QTest::newRow("no answer, unfolded")
        << PointerReport::Unknown << QPoint(500, 405) << right << false << stay;
    // Wayland: an enter or leave that came during a fold or unfold is
    // followed once it ends, whatever the last position says.
    QTest::newRow("Wayland, tab, pointer came on during the fold")
        << PointerReport::OnGauge << QPoint(1000, 405) << rightTab << true << int(Follow::Unfold);
    QTest::newRow("Wayland, unfolded, left during the unfold")
        << PointerReport::OffGauge << QPoint(940, 405) << right << false << int(Follow::Fold);
    QTest::newRow("Wayland, unfolded, on it")
        << PointerReport::OnGauge << QPoint(980, 405) << right << false << stay;
    QTest::newRow("Wayland, tab, off it")
        << PointerReport::OffGauge << QPoint(1015, 405) << rightTab << true << stay;
}

void tst_pointerrules::followPointer()
{
    QFETCH(PointerReport::Over, over);
    QFETCH(QPoint, pos);
    QFETCH(QRect, gauge);
    QFETCH(bool, folded);
    QFETCH(int, follow);

    PointerReport report;
    report.over = over;
    report.pos = pos;
    QCOMPARE(int(::followPointer(report, gauge, folded)), follow);
}

void tst_pointerrules::pressClosesPopup_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("closes");

    // Gauge at 938,300; its process window at 794,336; a warning box of a
    // failed kill over the middle of the desktop.
    QTest::newRow("left, bare desktop") << 1 << QPoint(100, 100) << true;
    QTest::newRow("middle, bare desktop") << 2 << QPoint(100, 100) << true;
    QTest::newRow("right, bare desktop") << 3 << QPoint(100, 100) << true;
    QTest::newRow("left, on the gauge") << 1 << QPoint(950, 310) << false;
    QTest::newRow("left, in the process window") << 1 << QPoint(900, 500) << false;
    QTest::newRow("left, process window's corner") << 1 << QPoint(794, 336) << false;
    QTest::newRow("left, just past its corner") << 1 << QPoint(793, 336) << true;
    QTest::newRow("left, on the warning box") << 1 << QPoint(400, 350) << false;
    QTest::newRow("wheel up, bare desktop") << 4 << QPoint(100, 100) << false;
    QTest::newRow("wheel right, bare desktop") << 7 << QPoint(100, 100) << false;
}

void tst_pointerrules::pressClosesPopup()
{
    QFETCH(int, button);
    QFETCH(QPoint, pos);
    QFETCH(bool, closes);

    const QVector<QRect> own{QRect(938, 300, 86, 32), QRect(794, 336, 230, 320),
                             QRect(300, 300, 300, 120)};
    QCOMPARE(::pressClosesPopup(button, pos, own), closes);
}

// The gauge's window cut to a rounded panel 10 px from each corner (the runs
// it draws on, in window pixels), at 938,0 on a right edge.
void tst_pointerrules::onBarePart_data()
{
    QTest::addColumn<PointerReport::Over>("over");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("bare");

    // A drop into the top-right corner: the pointer on the corner's first
    // row, which the cut leaves bare.
    QTest::newRow("corner drop, cut") << PointerReport::NoWindow << QPoint(1020, 0) << true << true;
    QTest::newRow("bottom-left corner, cut")
        << PointerReport::NoWindow << QPoint(939, 31) << true << true;
    // The same report of a window not cut (a compositing manager): X would
    // have seen the window there, so this is a stale place (XWayland).
    QTest::newRow("corner, not cut")
        << PointerReport::NoWindow << QPoint(1020, 0) << false << false;
    // Where the gauge draws, over no window is a stale place too.
    QTest::newRow("drawn part, cut") << PointerReport::NoWindow << QPoint(980, 16) << true << false;
    QTest::newRow("outside the gauge, cut")
        << PointerReport::NoWindow << QPoint(930, 0) << true << false;
    QTest::newRow("over a window, corner, cut")
        << PointerReport::SomeWindow << QPoint(1020, 0) << true << false;
    QTest::newRow("no answer, corner, cut")
        << PointerReport::Unknown << QPoint(1020, 0) << true << false;
}

void tst_pointerrules::onBarePart()
{
    QFETCH(PointerReport::Over, over);
    QFETCH(QPoint, pos);
    QFETCH(bool, cut);
    QFETCH(bool, bare);

    const QRect gauge(938, 0, 86, 32);
    QVector<QRect> shape;
    if (cut) {
        // Rows 0 and 31 drawn from x 10 to 75, the rows between them whole.
        shape.append(QRect(10, 0, 66, 1));
        shape.append(QRect(0, 1, 86, 30));
        shape.append(QRect(10, 31, 66, 1));
    }
    QCOMPARE(::onBarePart({over, pos}, gauge, shape), bare);
}

QTEST_APPLESS_MAIN(tst_pointerrules)
#include "tst_pointerrules.moc"
