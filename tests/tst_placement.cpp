// Where the gauge settles when dropped, the rectangles it folds and unfolds
// between, where the process window opens beside it, and the clamp that pulls
// it back onto the desktop. Pure geometry, so every case is a table row.
#include "placement.h"

#include <QtTest>

namespace {

// Both the common desktop and a wide one, so nothing hides behind one width.
const QSize small(1024, 768);
const QSize wide(1920, 1080);

ScreenArea monitor(const QRect &geometry, const QRect &available = QRect())
{
    return {geometry, available.isNull() ? geometry : available};
}

// The monitor arrangements the rules must hold on.
ScreenLayout one()
{
    return {{monitor(QRect(0, 0, 1024, 768))}, 0};
}
ScreenLayout sideBySide()
{
    return {{monitor(QRect(0, 0, 1024, 768)), monitor(QRect(1024, 0, 1024, 768))}, 0};
}
// A laptop panel with a lower monitor to its right, tops aligned.
ScreenLayout unequal()
{
    return {{monitor(QRect(0, 0, 1024, 768)), monitor(QRect(1024, 0, 1024, 600))}, 0};
}
// A wide monitor above the laptop's, which is the primary.
ScreenLayout stacked()
{
    return {{monitor(QRect(0, 0, 1920, 1080)), monitor(QRect(0, 1080, 1366, 768))}, 1};
}
// A 28 px panel along the bottom.
ScreenLayout panel()
{
    return {{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740))}, 0};
}
// Xfce's default: a 27 px panel along the top.
ScreenLayout topPanel()
{
    return {{monitor(QRect(0, 0, 1024, 768), QRect(0, 27, 1024, 741))}, 0};
}
// Two monitors, a panel on the left edge of the right one and one along the
// right edge of the left one.
ScreenLayout panelsAtTheSeam()
{
    return {{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 990, 768)),
             monitor(QRect(1024, 0, 1024, 768), QRect(1072, 0, 976, 768))},
            0};
}

// The primary on the right, the other one left of it in negative x.
ScreenLayout leftOfPrimary()
{
    return {{monitor(QRect(-1280, 0, 1280, 1024)), monitor(QRect(0, 0, 1024, 768))}, 1};
}

} // namespace

Q_DECLARE_METATYPE(ScreenLayout)

class tst_placement : public QObject
{
    Q_OBJECT

private slots:
    void dropAt_data();
    void dropAt();
    void foldAndUnfold_data();
    void foldAndUnfold();
    void undockedNeverFolds();
    void popupPosition_data();
    void popupPosition();
    void clampOnto_data();
    void clampOnto();

    void screenFor_data();
    void screenFor();
    void defaultGeometry_data();
    void defaultGeometry();
    void dockEdges_data();
    void dockEdges();
    void dropOnMonitors_data();
    void dropOnMonitors();
    void landAt_data();
    void landAt();
    void popupOnMonitors_data();
    void popupOnMonitors();
    void placeOnScreens_data();
    void placeOnScreens();
    void keptAt_data();
    void keptAt();
    void followsOnlyASteadyReport_data();
    void followsOnlyASteadyReport();
};

void tst_placement::dropAt_data()
{
    QTest::addColumn<QRect>("dropped");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("settled");

    for (const QSize &d : {small, wide}) {
        const int W = d.width();
        const int H = d.height();
        const QByteArray at = QByteArray::number(W) + "x" + QByteArray::number(H) + ": ";
        QTest::newRow(at + "top stays put") << QRect(500, 0, 86, 32) << d << 1 << QPoint(500, 0);
        QTest::newRow(at + "above the top") << QRect(400, -30, 86, 32) << d << 1 << QPoint(400, 0);
        QTest::newRow(at + "top-left corner docks left")
            << QRect(-20, -5, 86, 32) << d << 0 << QPoint(0, 0);
        QTest::newRow(at + "top-right corner docks right")
            << QRect(W - 50, -10, 86, 32) << d << 2 << QPoint(W - 86, 0);
        QTest::newRow(at + "left edge exactly")
            << QRect(0, 300, 86, 32) << d << 0 << QPoint(0, 300);
        QTest::newRow(at + "past the left edge")
            << QRect(-60, 300, 86, 32) << d << 0 << QPoint(0, 300);
        QTest::newRow(at + "right edge exactly, unmoved")
            << QRect(W - 86, 300, 86, 32) << d << 2 << QPoint(W - 86, 300);
        QTest::newRow(at + "one short of the right edge floats")
            << QRect(W - 87, 300, 86, 32) << d << -1 << QPoint(W - 87, 300);
        QTest::newRow(at + "past the right edge")
            << QRect(W - 10, 300, 86, 32) << d << 2 << QPoint(W - 86, 300);
        QTest::newRow(at + "one below the top floats")
            << QRect(500, 1, 86, 32) << d << -1 << QPoint(500, 1);
        QTest::newRow(at + "middle floats")
            << QRect(300, 200, 86, 32) << d << -1 << QPoint(300, 200);
        // There is no bottom dock: a drop below the desktop stays where it is.
        QTest::newRow(at + "below the bottom floats")
            << QRect(300, H + 10, 86, 32) << d << -1 << QPoint(300, H + 10);
        // A tab that stayed folded under the pointer, clicked on the right
        // edge, stays flush with the edge instead of moving 68 px inwards.
        QTest::newRow(at + "right tab clicked where it is")
            << QRect(W - 18, 300, 18, 32) << d << 2 << QPoint(W - 18, 300);
        QTest::newRow(at + "right tab dragged inwards")
            << QRect(W - 60, 300, 18, 32) << d << 2 << QPoint(W - 18, 300);
        QTest::newRow(at + "top tab clicked where it is")
            << QRect(300, 0, 32, 18) << d << 1 << QPoint(300, 0);
        QTest::newRow(at + "left tab clicked where it is")
            << QRect(0, 300, 18, 32) << d << 0 << QPoint(0, 300);
        // Half unfolded on the right edge: its right border is on the edge
        // already, so a click during the unfold moves nothing.
        QTest::newRow(at + "right, half unfolded")
            << QRect(W - 52, 300, 52, 32) << d << 2 << QPoint(W - 52, 300);
    }
}

void tst_placement::dropAt()
{
    QFETCH(QRect, dropped);
    QFETCH(QSize, desktop);
    QFETCH(int, side);
    QFETCH(QPoint, settled);

    const Drop drop = ::dropAt(dropped, QRect(QPoint(0, 0), desktop));
    QCOMPARE(drop.side, side);
    QCOMPARE(drop.pos, settled);
}

void tst_placement::foldAndUnfold_data()
{
    QTest::addColumn<bool>("fold"); // false: unfold
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("current");
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("to");

    const int W = small.width();

    // The normal fold and unfold, from where the gauge docks on each edge.
    QTest::newRow("fold left") << true << 0 << QRect(0, 300, 86, 32) << QRect(0, 300, 86, 32)
                               << QRect(0, 300, 18, 32);
    QTest::newRow("fold top") << true << 1 << QRect(500, 0, 86, 32) << QRect(500, 0, 86, 32)
                              << QRect(500, 0, 32, 18);
    QTest::newRow("fold right") << true << 2 << QRect(W - 86, 300, 86, 32)
                                << QRect(W - 86, 300, 86, 32) << QRect(W - 18, 300, 18, 32);
    QTest::newRow("unfold left") << false << 0 << QRect(0, 300, 18, 32) << QRect(0, 300, 18, 32)
                                 << QRect(0, 300, 86, 32);
    QTest::newRow("unfold top") << false << 1 << QRect(500, 0, 32, 18) << QRect(500, 0, 32, 18)
                                << QRect(500, 0, 86, 32);
    QTest::newRow("unfold right") << false << 2 << QRect(W - 18, 300, 18, 32)
                                  << QRect(W - 18, 300, 18, 32) << QRect(W - 86, 300, 86, 32);
    QTest::newRow("top-left corner, fold")
        << true << 0 << QRect(0, 0, 86, 32) << QRect(0, 0, 86, 32) << QRect(0, 0, 18, 32);
    QTest::newRow("top-right corner, unfold")
        << false << 2 << QRect(W - 18, 0, 18, 32) << QRect(W - 18, 0, 18, 32)
        << QRect(W - 86, 0, 86, 32);

    // The odd cases: each animates from where the gauge is, to the target
    // anchored on its edge.
    QTest::newRow("leave mid-unfold, right edge")
        << true << 2 << QRect(W - 52, 300, 52, 32) << QRect(W - 52, 300, 52, 32)
        << QRect(W - 18, 300, 18, 32);
    QTest::newRow("leave mid-unfold, left edge")
        << true << 0 << QRect(0, 300, 52, 32) << QRect(0, 300, 52, 32) << QRect(0, 300, 18, 32);
    QTest::newRow("leave mid-unfold, top edge")
        << true << 1 << QRect(500, 0, 59, 25) << QRect(500, 0, 59, 25) << QRect(500, 0, 32, 18);
    QTest::newRow("enter mid-fold, right edge")
        << false << 2 << QRect(W - 40, 300, 40, 32) << QRect(W - 40, 300, 40, 32)
        << QRect(W - 86, 300, 86, 32);
    QTest::newRow("leave on a tab, right edge")
        << true << 2 << QRect(W - 18, 300, 18, 32) << QRect(W - 18, 300, 18, 32)
        << QRect(W - 18, 300, 18, 32);
    QTest::newRow("leave on a tab, top edge")
        << true << 1 << QRect(500, 0, 32, 18) << QRect(500, 0, 32, 18) << QRect(500, 0, 32, 18);
    QTest::newRow("enter on an expanded right-edge gauge")
        << false << 2 << QRect(W - 86, 300, 86, 32) << QRect(W - 86, 300, 86, 32)
        << QRect(W - 86, 300, 86, 32);
    QTest::newRow("enter on an expanded left-edge gauge")
        << false << 0 << QRect(0, 300, 86, 32) << QRect(0, 300, 86, 32) << QRect(0, 300, 86, 32);
    // A side tab dragged to the top edge folds into the top tab's shape.
    QTest::newRow("side tab docked at the top")
        << true << 1 << QRect(500, 0, 18, 32) << QRect(500, 0, 18, 32) << QRect(500, 0, 32, 18);

    // At 150 % a window manager that sizes windows in steps of two device
    // pixels gave the gauge 128 of its 129 (85 pixels) and the tab 26 of
    // its 27 (17 pixels). Each end lies on the edge by its own size, not one
    // short of where the last one ended: carried over, the place crept 1 px
    // inwards with every fold and unfold.
    QTest::newRow("right, unfold a tab a pixel narrow")
        << false << 2 << QRect(W - 17, 300, 17, 32) << QRect(W - 17, 300, 17, 32)
        << QRect(W - 86, 300, 86, 32);
    QTest::newRow("right, unfold a tab that ended a pixel in")
        << false << 2 << QRect(W - 19, 300, 18, 32) << QRect(W - 19, 300, 18, 32)
        << QRect(W - 86, 300, 86, 32);
    QTest::newRow("left, fold a gauge that ended a pixel off")
        << true << 0 << QRect(1, 300, 86, 32) << QRect(1, 300, 86, 32) << QRect(0, 300, 18, 32);
    QTest::newRow("top, unfold a tab a pixel low")
        << false << 1 << QRect(500, 1, 32, 17) << QRect(500, 1, 32, 17) << QRect(500, 0, 86, 32);
}

void tst_placement::foldAndUnfold()
{
    QFETCH(bool, fold);
    QFETCH(int, side);
    QFETCH(QRect, current);
    QFETCH(QRect, from);
    QFETCH(QRect, to);

    // The dock lines of a 1024x768 monitor.
    const QRect edges(QPoint(0, 0), small);
    Fold rects{QRect(1, 2, 3, 4), QRect(5, 6, 7, 8)};
    QVERIFY(fold ? foldRects(Side(side), current, edges, &rects)
                 : unfoldRects(Side(side), current, edges, &rects));
    QCOMPARE(rects.from, from);
    QCOMPARE(rects.to, to);
}

void tst_placement::undockedNeverFolds()
{
    const QRect current(300, 200, 86, 32);
    const QRect untouched(1, 2, 3, 4);
    for (int side : {-1, 3, -2, 42}) {
        Fold rects{untouched, untouched};
        const QRect edges(QPoint(0, 0), small);
        QVERIFY2(!foldRects(Side(side), current, edges, &rects), qPrintable(QString::number(side)));
        QVERIFY2(!unfoldRects(Side(side), current, edges, &rects),
                 qPrintable(QString::number(side)));
        QCOMPARE(rects.from, untouched);
        QCOMPARE(rects.to, untouched);
    }
}

void tst_placement::popupPosition_data()
{
    QTest::addColumn<QPoint>("gauge");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("above");

    for (const QSize &d : {small, wide}) {
        const int W = d.width();
        const int H = d.height();
        const QByteArray at = QByteArray::number(W) + "x" + QByteArray::number(H) + ": ";
        QTest::newRow(at + "near the bottom opens above")
            << QPoint(300, H - 100) << QSize(230, 320) << d << QPoint(300, H - 424) << true;
        QTest::newRow(at + "near the top opens below")
            << QPoint(300, 100) << QSize(230, 320) << d << QPoint(300, 136) << false;
        // The window opens 36 px below the gauge's top: that much more room
        // is needed below, or, pushed up into the area, it would cover the
        // gauge.
        QTest::newRow(at + "exactly fits below")
            << QPoint(300, H - 356) << QSize(230, 320) << d << QPoint(300, H - 320) << false;
        QTest::newRow(at + "one short opens above")
            << QPoint(300, H - 355) << QSize(230, 320) << d << QPoint(300, H - 679) << true;
        QTest::newRow(at + "the window's height below the gauge's top opens above")
            << QPoint(300, H - 320) << QSize(230, 320) << d << QPoint(300, H - 644) << true;
        QTest::newRow(at + "near the right edge")
            << QPoint(W - 150, 100) << QSize(230, 320) << d << QPoint(W - 230, 136) << false;
        QTest::newRow(at + "right-edge tab")
            << QPoint(W - 18, 100) << QSize(230, 320) << d << QPoint(W - 230, 136) << false;
        QTest::newRow(at + "docked left")
            << QPoint(0, 100) << QSize(230, 320) << d << QPoint(0, 136) << false;
        QTest::newRow(at + "off the left edge")
            << QPoint(-40, 100) << QSize(230, 320) << d << QPoint(0, 136) << false;
        QTest::newRow(at + "docked top")
            << QPoint(500, 0) << QSize(230, 320) << d << QPoint(500, 36) << false;
        QTest::newRow(at + "bottom-right corner")
            << QPoint(W - 86, H - 32) << QSize(230, 320) << d << QPoint(W - 230, H - 356) << true;
    }
}

void tst_placement::popupPosition()
{
    QFETCH(QPoint, gauge);
    QFETCH(QSize, popup);
    QFETCH(QSize, desktop);
    QFETCH(QPoint, expected);
    QFETCH(bool, above);

    bool opensAbove = !above;
    QCOMPARE(::popupPosition(gauge, popup, QRect(QPoint(0, 0), desktop), &opensAbove), expected);
    QCOMPARE(opensAbove, above);
}

void tst_placement::clampOnto_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QPoint>("expected");

    const int W = small.width();
    const int H = small.height();
    QTest::newRow("below the bottom-left")
        << QRect(-5, H + 10, 86, 32) << small << QPoint(0, H - 32);
    QTest::newRow("on the desktop, unmoved")
        << QRect(300, 200, 86, 32) << small << QPoint(300, 200);
    QTest::newRow("touching the bottom-right corner")
        << QRect(W - 86, H - 32, 86, 32) << small << QPoint(W - 86, H - 32);
    QTest::newRow("past the top-right")
        << QRect(W + 200, -40, 86, 32) << small << QPoint(W - 86, 0);
    QTest::newRow("one past the right")
        << QRect(W - 85, 200, 86, 32) << small << QPoint(W - 86, 200);
    QTest::newRow("right tab keeps its size")
        << QRect(W + 5, 200, 18, 32) << small << QPoint(W - 18, 200);
    QTest::newRow("top tab above the top") << QRect(500, -18, 32, 18) << small << QPoint(500, 0);
    // A gauge stored on a larger screen, restored on a smaller one.
    QTest::newRow("from a wider desktop")
        << QRect(1834, 980, 86, 32) << small << QPoint(W - 86, H - 32);
}

void tst_placement::clampOnto()
{
    QFETCH(QRect, geometry);
    QFETCH(QSize, desktop);
    QFETCH(QPoint, expected);

    QCOMPARE(::clampOnto(geometry, QRect(QPoint(0, 0), desktop)), expected);
}

void tst_placement::screenFor_data()
{
    QTest::addColumn<ScreenLayout>("layout");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("screen");

    const QRect left(0, 0, 1024, 768);
    const QRect right(1024, 0, 1024, 768);
    const QRect low(1024, 0, 1024, 600);
    QTest::newRow("one monitor") << one() << QRect(300, 200, 86, 32) << left;
    QTest::newRow("far off the only monitor") << one() << QRect(5000, -900, 86, 32) << left;
    // Straddling the seam: the centre decides (x 1024 for the first row,
    // 1023 for the second).
    QTest::newRow("centre just right of the seam")
        << sideBySide() << QRect(982, 300, 86, 32) << right;
    QTest::newRow("centre just left of the seam")
        << sideBySide() << QRect(981, 300, 86, 32) << left;
    // Below the lower monitor's bottom, beside the taller one: on neither.
    // 66 px below the lower one, 119 px right of the taller one.
    QTest::newRow("under the lower monitor") << unequal() << QRect(1100, 650, 86, 32) << low;
    QTest::newRow("beside the taller monitor, low")
        << unequal() << QRect(1000, 740, 86, 32) << left;
    QTest::newRow("stacked, lower one")
        << stacked() << QRect(100, 1070, 86, 32) << QRect(0, 1080, 1366, 768);
    QTest::newRow("stacked, right of the lower one")
        << stacked() << QRect(1500, 1500, 86, 32) << QRect(0, 1080, 1366, 768);
    QTest::newRow("negative x") << leftOfPrimary() << QRect(-50, 10, 86, 32)
                                << QRect(-1280, 0, 1280, 1024);
    // A stored place at the ends of the int range: the distances to the
    // monitors do not fit in an int.
    QTest::newRow("at the int range's corner")
        << sideBySide() << QRect(INT_MIN, INT_MIN, 86, 32) << QRect(0, 0, 1024, 768);
    QTest::newRow("at the int range's far corner")
        << sideBySide() << QRect(INT_MAX - 86, INT_MAX - 32, 86, 32) << QRect(1024, 0, 1024, 768);
    QTest::newRow("no monitors") << ScreenLayout() << QRect(300, 200, 86, 32) << QRect();
}

void tst_placement::screenFor()
{
    QFETCH(ScreenLayout, layout);
    QFETCH(QRect, rect);
    QFETCH(QRect, screen);

    QCOMPARE(::screenFor(layout, rect).geometry, screen);
}

void tst_placement::defaultGeometry_data()
{
    QTest::addColumn<ScreenLayout>("layout");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("one monitor") << one() << QRect(924, 668, 86, 32);
    QTest::newRow("wide monitor") << ScreenLayout{{monitor(QRect(0, 0, 1920, 1080))}, 0}
                                  << QRect(1820, 980, 86, 32);
    // The bounding box is 2048 x 768: W - 100 of it would be on the right
    // monitor, H - 100 of it below the lower one's bottom.
    QTest::newRow("unequal, primary left") << unequal() << QRect(924, 668, 86, 32);
    QTest::newRow("unequal, primary right")
        << ScreenLayout{unequal().screens, 1} << QRect(1948, 500, 86, 32);
    QTest::newRow("stacked, primary below") << stacked() << QRect(1266, 1748, 86, 32);
    QTest::newRow("primary right of a monitor in negative x")
        << leftOfPrimary() << QRect(924, 668, 86, 32);
    // A panel moves it only where it would cover the gauge.
    QTest::newRow("bottom panel, clear of it") << panel() << QRect(924, 668, 86, 32);
    QTest::newRow("bottom panel, 120 px")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 648))}, 0}
        << QRect(924, 616, 86, 32);
    QTest::newRow("right panel, 40 px")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 984, 768))}, 0}
        << QRect(898, 668, 86, 32);
    QTest::newRow("right and bottom panels on the primary, right one")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768)),
                         monitor(QRect(1024, 0, 1280, 1024), QRect(1024, 0, 1240, 900))},
                        1}
        << QRect(2178, 868, 86, 32);
    // A free area outside the monitor is no free area (a stale work area).
    QTest::newRow("free area off the monitor")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(2000, 0, 500, 500))}, 0}
        << QRect(924, 668, 86, 32);
}

void tst_placement::defaultGeometry()
{
    QFETCH(ScreenLayout, layout);
    QFETCH(QRect, expected);

    const QRect spot = ::defaultGeometry(layout);
    QCOMPARE(spot, expected);
    // Wholly in the primary monitor's free area.
    QVERIFY(::dockEdges(layout.screens.at(layout.primary)).contains(spot));
}

// Drops as the gauge makes them: on the monitor that holds the dropped
// gauge's centre, or the nearest one.
void tst_placement::dropOnMonitors_data()
{
    QTest::addColumn<ScreenLayout>("layout");
    QTest::addColumn<QRect>("dropped");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("settled");

    QTest::newRow("one monitor, right edge")
        << one() << QRect(1000, 300, 86, 32) << 2 << QPoint(938, 300);
    // Each monitor's edges dock, the seam between two included.
    QTest::newRow("side by side, right edge of the left")
        << sideBySide() << QRect(960, 300, 86, 32) << 2 << QPoint(938, 300);
    QTest::newRow("side by side, left edge of the right")
        << sideBySide() << QRect(1000, 300, 86, 32) << 0 << QPoint(1024, 300);
    QTest::newRow("side by side, middle of the right floats")
        << sideBySide() << QRect(1500, 300, 86, 32) << -1 << QPoint(1500, 300);
    QTest::newRow("side by side, far right edge")
        << sideBySide() << QRect(2040, 300, 86, 32) << 2 << QPoint(1962, 300);
    QTest::newRow("side by side, top of the right")
        << sideBySide() << QRect(1500, -10, 86, 32) << 1 << QPoint(1500, 0);
    QTest::newRow("side by side, right tab kept flush")
        << sideBySide() << QRect(2030, 300, 18, 32) << 2 << QPoint(2030, 300);
    QTest::newRow("unequal, right edge of the lower, low")
        << unequal() << QRect(2000, 560, 86, 32) << 2 << QPoint(1962, 560);
    // Dropped below the lower monitor: nearest to it, so it floats there
    // (there is no bottom dock); landAt() pulls it in.
    QTest::newRow("unequal, under the lower")
        << unequal() << QRect(1500, 650, 86, 32) << -1 << QPoint(1500, 650);
    QTest::newRow("stacked, top of the lower")
        << stacked() << QRect(500, 1075, 86, 32) << 1 << QPoint(500, 1080);
    QTest::newRow("stacked, right edge of the lower")
        << stacked() << QRect(1300, 1500, 86, 32) << 2 << QPoint(1280, 1500);
    QTest::newRow("stacked, right edge of the upper")
        << stacked() << QRect(1900, 500, 86, 32) << 2 << QPoint(1834, 500);
    QTest::newRow("negative x, left edge")
        << leftOfPrimary() << QRect(-1300, 500, 86, 32) << 0 << QPoint(-1280, 500);
    QTest::newRow("negative x, top-left corner")
        << leftOfPrimary() << QRect(-1290, -8, 86, 32) << 0 << QPoint(-1280, 0);
    // The panel is under the gauge's whole-monitor edges: docking is as on
    // the bare monitor.
    QTest::newRow("panel, top") << panel() << QRect(500, -3, 86, 32) << 1 << QPoint(500, 0);
    QTest::newRow("panel, over the panel floats")
        << panel() << QRect(500, 745, 86, 32) << -1 << QPoint(500, 745);
    // A panel holding the top edge: the dock is its inner edge, where a
    // window manager that keeps windows off the panel stops the drag, and a
    // drop over the panel docks there too.
    QTest::newRow("top panel, held below it")
        << topPanel() << QRect(500, 27, 86, 32) << 1 << QPoint(500, 27);
    QTest::newRow("top panel, over it")
        << topPanel() << QRect(500, 5, 86, 32) << 1 << QPoint(500, 27);
    QTest::newRow("top panel, one below its edge floats")
        << topPanel() << QRect(500, 28, 86, 32) << -1 << QPoint(500, 28);
    // Its other edges are the monitor's own.
    QTest::newRow("top panel, right edge")
        << topPanel() << QRect(1000, 300, 86, 32) << 2 << QPoint(938, 300);
    QTest::newRow("top panel, top-left corner")
        << topPanel() << QRect(-5, 10, 86, 32) << 0 << QPoint(0, 27);
    QTest::newRow("panels at the seam, right edge of the left")
        << panelsAtTheSeam() << QRect(930, 300, 86, 32) << 2 << QPoint(904, 300);
    QTest::newRow("panels at the seam, left edge of the right")
        << panelsAtTheSeam() << QRect(1060, 300, 86, 32) << 0 << QPoint(1072, 300);
}

// Drops as the gauge makes them, over whole layouts: one in the open stays
// where it was dropped, one partly out of sight (off every monitor, or over
// a panel) lands inside the free area of the monitor the pointer is on.
void tst_placement::landAt_data()
{
    QTest::addColumn<ScreenLayout>("layout");
    QTest::addColumn<QRect>("dropped");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("frame"); // on each side
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("landed");

    QTest::newRow("in the open") << one() << QRect(500, 300, 86, 32) << QPoint(510, 310) << 0 << -1
                                 << QPoint(500, 300);
    QTest::newRow("touching the bottom")
        << one() << QRect(500, 736, 86, 32) << QPoint(510, 746) << 0 << -1 << QPoint(500, 736);
    QTest::newRow("right edge") << one() << QRect(1000, 300, 86, 32) << QPoint(1010, 310) << 0 << 2
                                << QPoint(938, 300);
    QTest::newRow("below the bottom")
        << one() << QRect(400, 750, 86, 32) << QPoint(410, 760) << 0 << -1 << QPoint(400, 736);
    QTest::newRow("below the bottom-left corner docks left, in sight")
        << one() << QRect(-5, 750, 86, 32) << QPoint(5, 760) << 0 << 0 << QPoint(0, 736);
    QTest::newRow("below the bottom-right corner docks right, in sight")
        << one() << QRect(1000, 750, 86, 32) << QPoint(1010, 760) << 0 << 2 << QPoint(938, 736);
    // openbox with a 40 px tint2 panel along the bottom: dropped at
    // (402,733), the gauge covered the panel.
    QTest::newRow("over a 40 px bottom panel")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728))}, 0}
        << QRect(402, 733, 86, 32) << QPoint(412, 743) << 0 << -1 << QPoint(402, 696);
    QTest::newRow("partly over a 28 px bottom panel")
        << panel() << QRect(500, 720, 86, 32) << QPoint(510, 730) << 0 << -1 << QPoint(500, 708);
    QTest::newRow("over the panel by the right edge")
        << panel() << QRect(1000, 745, 86, 32) << QPoint(1010, 755) << 0 << 2 << QPoint(938, 708);
    // What the user sees is what is kept in sight: a frame of 4 px.
    QTest::newRow("below the bottom, framed")
        << one() << QRect(400, 740, 86, 32) << QPoint(410, 750) << 4 << -1 << QPoint(400, 732);
    QTest::newRow("in the open, framed")
        << one() << QRect(400, 732, 86, 32) << QPoint(410, 742) << 4 << -1 << QPoint(400, 732);
    // 1024x768 beside 1280x1024, tops aligned: below the smaller one no
    // monitor shows. The pointer is on the smaller one; so is the gauge.
    const ScreenLayout laptopAndLarger{
        {monitor(QRect(0, 0, 1024, 768)), monitor(QRect(1024, 0, 1280, 1024))}, 0};
    QTest::newRow("below the smaller of two") << laptopAndLarger << QRect(500, 757, 86, 32)
                                              << QPoint(510, 767) << 0 << -1 << QPoint(500, 736);
    QTest::newRow("across the seam, low, pointer on the larger")
        << laptopAndLarger << QRect(1000, 900, 86, 32) << QPoint(1030, 910) << 0 << 0
        << QPoint(1024, 900);
    QTest::newRow("across the seam, low, pointer on the smaller")
        << laptopAndLarger << QRect(1000, 740, 86, 32) << QPoint(1010, 767) << 0 << 2
        << QPoint(938, 736);
    QTest::newRow("across the seam, high, in the open")
        << laptopAndLarger << QRect(1000, 300, 86, 32) << QPoint(1050, 310) << 0 << 0
        << QPoint(1024, 300);
    // Under the lower of two (nowhere the pointer can be on X, but the
    // nearest monitor to it takes the gauge).
    QTest::newRow("under the lower, pointer off both")
        << unequal() << QRect(1500, 650, 86, 32) << QPoint(1510, 660) << 0 << -1
        << QPoint(1500, 568);
    QTest::newRow("stacked, across the seam in the open")
        << stacked() << QRect(500, 1070, 86, 32) << QPoint(510, 1080) << 0 << 1
        << QPoint(500, 1080);
    QTest::newRow("stacked, right of the lower")
        << stacked() << QRect(1380, 1500, 86, 32) << QPoint(1390, 1510) << 0 << 2
        << QPoint(1280, 1500);
    QTest::newRow("top panel, over it")
        << topPanel() << QRect(500, 5, 86, 32) << QPoint(510, 15) << 0 << 1 << QPoint(500, 27);
}

void tst_placement::landAt()
{
    QFETCH(ScreenLayout, layout);
    QFETCH(QRect, dropped);
    QFETCH(QPoint, pointer);
    QFETCH(int, frame);
    QFETCH(int, side);
    QFETCH(QPoint, landed);

    const QMargins margins(frame, frame, frame, frame);
    const Drop drop = ::landAt(layout, dropped, pointer, margins);
    QCOMPARE(drop.side, side);
    QCOMPARE(drop.pos, landed);
    // What is seen of it lies wholly on one monitor's free area.
    const QRect seen = QRect(drop.pos, dropped.size()).marginsAdded(margins);
    bool inSight = false;
    for (const ScreenArea &screen : layout.screens)
        inSight = inSight || ::dockEdges(screen).contains(seen);
    QVERIFY2(inSight, "partly out of sight");
}

void tst_placement::dockEdges_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("edges");

    const QRect whole(0, 0, 1024, 768);
    QTest::newRow("no panel") << whole << whole << whole;
    QTest::newRow("top panel") << whole << QRect(0, 27, 1024, 741) << QRect(0, 27, 1024, 741);
    QTest::newRow("left and bottom panels")
        << whole << QRect(48, 0, 976, 740) << QRect(48, 0, 976, 740);
    QTest::newRow("second monitor, right panel")
        << QRect(1024, 0, 1024, 768) << QRect(1024, 0, 990, 768) << QRect(1024, 0, 990, 768);
    // A free area the toolkit does not know, or one that makes no sense for
    // this monitor: its own edges.
    QTest::newRow("free area unknown") << whole << QRect() << whole;
    QTest::newRow("free area elsewhere") << whole << QRect(1024, 0, 1024, 768) << whole;
}

void tst_placement::dockEdges()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, available);
    QFETCH(QRect, edges);

    QCOMPARE(::dockEdges({geometry, available}), edges);
}

void tst_placement::dropOnMonitors()
{
    QFETCH(ScreenLayout, layout);
    QFETCH(QRect, dropped);
    QFETCH(int, side);
    QFETCH(QPoint, settled);

    const Drop drop = ::dropAt(dropped, ::dockEdges(::screenFor(layout, dropped)));
    QCOMPARE(drop.side, side);
    QCOMPARE(drop.pos, settled);
}

// The process window as a click opens it: within the free part of the
// gauge's monitor, wholly.
void tst_placement::popupOnMonitors_data()
{
    QTest::addColumn<ScreenLayout>("layout");
    QTest::addColumn<QRect>("gauge");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("above");

    const QSize kill(230, 320);
    const ScreenLayout short600{{monitor(QRect(0, 0, 1024, 600))}, 0};
    // Room neither below (264 px) nor above (296): beside it, on the right,
    // level with it as far as the monitor lets it be.
    QTest::newRow("1024x600, gauge at 500,300")
        << short600 << QRect(500, 300, 86, 32) << kill << QPoint(590, 280) << false;
    // Twice the scale on 1024x768 leaves 512x384 logical pixels.
    const ScreenLayout doubled{{monitor(QRect(0, 0, 512, 384))}, 0};
    // No room right of it either: left of it.
    QTest::newRow("scaled 2x, default spot")
        << doubled << QRect(412, 284, 86, 32) << kill << QPoint(178, 64) << false;
    QTest::newRow("scaled 2x, right-edge tab")
        << doubled << QRect(494, 0, 18, 32) << kill << QPoint(282, 36) << false;
    QTest::newRow("scaled 2x, right edge, low")
        << doubled << QRect(426, 200, 86, 32) << kill << QPoint(192, 64) << false;
    // 200 % on a monitor of 1024x1024 device pixels: 512 logical pixels
    // tall, and the window 640 device pixels (320) tall.
    const ScreenLayout square512{{monitor(QRect(0, 0, 512, 512))}, 0};
    QTest::newRow("512 px tall, right dock, middle")
        << square512 << QRect(426, 200, 86, 32) << kill << QPoint(192, 192) << false;
    QTest::newRow("512 px tall, left dock, middle")
        << square512 << QRect(0, 200, 86, 32) << kill << QPoint(90, 192) << false;
    QTest::newRow("512 px tall, right tab, middle")
        << square512 << QRect(494, 200, 18, 32) << kill << QPoint(260, 192) << false;
    // Too narrow for it beside the gauge on either side: the corner that
    // hides the least of the gauge.
    const ScreenLayout narrow{{monitor(QRect(0, 0, 300, 400))}, 0};
    QTest::newRow("300x400, gauge high in the middle")
        << narrow << QRect(100, 60, 86, 32) << kill << QPoint(70, 80) << false;
    QTest::newRow("300x400, gauge in the middle on the left")
        << narrow << QRect(0, 200, 86, 32) << kill << QPoint(70, 0) << false;
    // Taller than the monitor: beside the gauge, the top, with its buttons,
    // in sight.
    QTest::newRow("taller than the monitor")
        << ScreenLayout{{monitor(QRect(0, 0, 800, 300))}, 0} << QRect(100, 100, 86, 32) << kill
        << QPoint(190, 0) << false;
    QTest::newRow("side by side, right edge of the left")
        << sideBySide() << QRect(938, 100, 86, 32) << kill << QPoint(794, 136) << false;
    QTest::newRow("side by side, left edge of the right")
        << sideBySide() << QRect(1024, 100, 86, 32) << kill << QPoint(1024, 136) << false;
    QTest::newRow("unequal, low on the lower")
        << unequal() << QRect(1500, 500, 86, 32) << kill << QPoint(1500, 176) << true;
    // Room for the window neither below (314 px) nor above (246): beside it.
    QTest::newRow("unequal, high on the lower")
        << unequal() << QRect(1500, 250, 86, 32) << kill << QPoint(1590, 250) << false;
    QTest::newRow("stacked, top of the lower")
        << stacked() << QRect(500, 1080, 86, 32) << kill << QPoint(500, 1116) << false;
    QTest::newRow("stacked, bottom of the upper")
        << stacked() << QRect(500, 1048, 86, 32) << kill << QPoint(500, 724) << true;
    QTest::newRow("negative x, left edge")
        << leftOfPrimary() << QRect(-1280, 100, 86, 32) << kill << QPoint(-1280, 136) << false;
    // Docked at a top panel's inner edge: below the gauge, clear of the panel.
    QTest::newRow("top panel, top dock")
        << topPanel() << QRect(500, 27, 86, 32) << kill << QPoint(500, 63) << false;
    // The panel's 28 px are no room: 320 px below y 430 would reach 750.
    QTest::newRow("panel, just too low for below")
        << panel() << QRect(300, 430, 86, 32) << kill << QPoint(300, 106) << true;
    QTest::newRow("panel, room below")
        << panel() << QRect(300, 380, 86, 32) << kill << QPoint(300, 416) << false;
    // 340 px from the gauge's top to the panel, 304 under the opening point:
    // moved up to fit, the window would cover the gauge's lower 12 px.
    QTest::newRow("panel, too little room under the gauge")
        << panel() << QRect(300, 400, 86, 32) << kill << QPoint(300, 76) << true;
    // openbox with tint2's 30 px bottom panel, the gauge on the right dock.
    QTest::newRow("bottom panel, right dock")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738))}, 0}
        << QRect(938, 390, 86, 32) << kill << QPoint(794, 66) << true;
}

void tst_placement::popupOnMonitors()
{
    QFETCH(ScreenLayout, layout);
    QFETCH(QRect, gauge);
    QFETCH(QSize, popup);
    QFETCH(QPoint, expected);
    QFETCH(bool, above);

    const QRect area = ::screenFor(layout, gauge).available;
    bool opensAbove = !above;
    const QPoint at = ::popupPosition(gauge.topLeft(), popup, area, &opensAbove);
    QCOMPARE(at, expected);
    QCOMPARE(opensAbove, above);
    if (popup.height() <= area.height())
        QVERIFY(area.contains(QRect(at, popup)));
    // Where the window fits above, below or beside the gauge, it leaves it
    // in sight.
    const int roomAbove = gauge.top() - popupGapAbove - area.top();
    const int roomBelow = area.top() + area.height() - gauge.top() - popupBelow;
    const int roomLeft = gauge.left() - popupGapBeside - area.left();
    const int roomRight = area.left() + area.width() - gauge.left() - gaugeWidth - popupGapBeside;
    if (roomAbove >= popup.height() || roomBelow >= popup.height()
        || (popup.height() <= area.height()
            && (roomLeft >= popup.width() || roomRight >= popup.width())))
        QVERIFY(!QRect(at, popup).intersects(gauge));
}

// Where the gauge goes when the monitors change under it (the layout is the
// new one), and where start-up puts a restored floating gauge.
void tst_placement::placeOnScreens_data()
{
    QTest::addColumn<ScreenLayout>("layout");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("expected");

    const ScreenLayout shrunk = one();
    const ScreenLayout grown{{monitor(QRect(0, 0, 1920, 1080))}, 0};

    // 1920x1080 shrinks to 1024x768.
    QTest::newRow("shrink, default spot")
        << shrunk << QRect(1820, 980, 86, 32) << -1 << QPoint(938, 736);
    QTest::newRow("shrink, floating still in sight")
        << shrunk << QRect(300, 200, 86, 32) << -1 << QPoint(300, 200);
    QTest::newRow("shrink, right tab")
        << shrunk << QRect(1902, 500, 18, 32) << 2 << QPoint(1006, 500);
    QTest::newRow("shrink, right tab below the new bottom")
        << shrunk << QRect(1902, 1000, 18, 32) << 2 << QPoint(1006, 736);
    QTest::newRow("shrink, right, expanded")
        << shrunk << QRect(1834, 500, 86, 32) << 2 << QPoint(938, 500);
    QTest::newRow("shrink, top tab past the right")
        << shrunk << QRect(1500, 0, 32, 18) << 1 << QPoint(992, 0);
    QTest::newRow("shrink, left tab below the bottom")
        << shrunk << QRect(0, 900, 18, 32) << 0 << QPoint(0, 736);
    // 1024x768 grows to 1920x1080: the right-edge tab follows the edge,
    // everything else stays.
    QTest::newRow("grow, right tab") << grown << QRect(1006, 500, 18, 32) << 2 << QPoint(1902, 500);
    QTest::newRow("grow, right, expanded")
        << grown << QRect(938, 0, 86, 32) << 2 << QPoint(1834, 0);
    QTest::newRow("grow, default spot of the small one")
        << grown << QRect(924, 668, 86, 32) << -1 << QPoint(924, 668);
    QTest::newRow("grow, top tab") << grown << QRect(500, 0, 32, 18) << 1 << QPoint(500, 0);
    QTest::newRow("grow, left tab") << grown << QRect(0, 300, 18, 32) << 0 << QPoint(0, 300);

    // A floating gauge across the seam of two monitors is in sight: it stays.
    QTest::newRow("side by side, across the seam")
        << sideBySide() << QRect(1000, 300, 86, 32) << -1 << QPoint(1000, 300);
    // Across the seam of unequal ones, partly below the lower: onto the
    // nearer monitor (the taller left one, 43 px away; the lower is 32 + 200).
    QTest::newRow("unequal, across the seam, low")
        << unequal() << QRect(981, 700, 86, 32) << -1 << QPoint(938, 700);
    QTest::newRow("unequal, under the lower")
        << unequal() << QRect(1500, 650, 86, 32) << -1 << QPoint(1500, 568);
    // The right monitor was unplugged: the gauge that was on it comes over.
    QTest::newRow("monitor removed, floating")
        << one() << QRect(1500, 300, 86, 32) << -1 << QPoint(938, 300);
    QTest::newRow("monitor removed, right tab")
        << one() << QRect(2030, 300, 18, 32) << 2 << QPoint(1006, 300);
    QTest::newRow("monitor removed, left tab of the right monitor")
        << one() << QRect(1024, 300, 18, 32) << 0 << QPoint(0, 300);
    // Docked at the seam, right edge of the left monitor: that is its monitor.
    QTest::newRow("side by side, right tab at the seam")
        << sideBySide() << QRect(1006, 300, 18, 32) << 2 << QPoint(1006, 300);
    QTest::newRow("stacked, left tab on the lower")
        << stacked() << QRect(0, 1500, 18, 32) << 0 << QPoint(0, 1500);
    QTest::newRow("stacked, gone off the bottom")
        << stacked() << QRect(100, 1900, 86, 32) << -1 << QPoint(100, 1816);
    QTest::newRow("negative x, off the left")
        << leftOfPrimary() << QRect(-1400, 300, 86, 32) << -1 << QPoint(-1280, 300);
    // A panel that comes over a floating gauge moves it out, the least way.
    QTest::newRow("panel, over the panel")
        << panel() << QRect(500, 736, 86, 32) << -1 << QPoint(500, 708);
    QTest::newRow("panel, clear of it")
        << panel() << QRect(500, 708, 86, 32) << -1 << QPoint(500, 708);
    QTest::newRow("120 px bottom panel over the first place")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 648))}, 0}
        << QRect(924, 668, 86, 32) << -1 << QPoint(924, 616);
    QTest::newRow("right panel, half under it")
        << ScreenLayout{{monitor(QRect(0, 0, 1024, 768), QRect(0, 0, 984, 768))}, 0}
        << QRect(924, 668, 86, 32) << -1 << QPoint(898, 668);
    QTest::newRow("top panel, floating under it")
        << topPanel() << QRect(300, 10, 86, 32) << -1 << QPoint(300, 27);
    // Over the panels at a seam: into the nearer free area (72 px to the
    // right one, 96 px to the left one).
    QTest::newRow("panels at the seam, across them")
        << panelsAtTheSeam() << QRect(1000, 300, 86, 32) << -1 << QPoint(1072, 300);
    // A top dock stays below a top panel; one stored at the monitor's top
    // edge before the panel came moves below it.
    QTest::newRow("top panel, top tab")
        << topPanel() << QRect(500, 27, 32, 18) << 1 << QPoint(500, 27);
    QTest::newRow("top panel, top tab from before the panel")
        << topPanel() << QRect(500, 0, 32, 18) << 1 << QPoint(500, 27);
    QTest::newRow("top panel, right tab")
        << topPanel() << QRect(1006, 300, 18, 32) << 2 << QPoint(1006, 300);
    // A stored place at the ends of the int range: the distances to the
    // monitors do not fit in an int.
    QTest::newRow("at the int range's corner")
        << sideBySide() << QRect(INT_MIN, INT_MIN, 86, 32) << -1 << QPoint(0, 0);
    QTest::newRow("at the int range's far corner")
        << sideBySide() << QRect(INT_MAX - 86, INT_MAX - 32, 86, 32) << -1 << QPoint(1962, 736);
    QTest::newRow("no monitors") << ScreenLayout() << QRect(300, 200, 86, 32) << -1
                                 << QPoint(300, 200);
}

void tst_placement::placeOnScreens()
{
    QFETCH(ScreenLayout, layout);
    QFETCH(QRect, geometry);
    QFETCH(int, side);
    QFETCH(QPoint, expected);

    QCOMPARE(::placeOnScreens(layout, geometry, Side(side)), expected);
}

void tst_placement::keptAt_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<QRect>("reported");
    QTest::addColumn<QRect>("edges");
    QTest::addColumn<int>("side");

    const QRect screen(0, 0, 1024, 768);
    const QRect belowPanel(0, 27, 1024, 741);
    QTest::newRow("right tab where it was asked") << 2 << QRect(1006, 300, 18, 32) << screen << 2;
    QTest::newRow("right gauge where it was asked") << 2 << QRect(938, 300, 86, 32) << screen << 2;
    QTest::newRow("left tab where it was asked") << 0 << QRect(0, 300, 18, 32) << screen << 0;
    QTest::newRow("top, below a panel") << 1 << QRect(500, 27, 86, 32) << belowPanel << 1;
    // A manager that keeps part of the window on screen: the right tab 11 px
    // short of the edge is docked nowhere.
    QTest::newRow("right tab held 11 px short") << 2 << QRect(995, 300, 18, 32) << screen << -1;
    // A manager that ignores positions: asked to the right edge, still at
    // the place it first gave the window.
    QTest::newRow("move ignored") << 2 << QRect(64, 64, 86, 32) << screen << -1;
    QTest::newRow("asked top, held below the panel") << 1 << QRect(500, 27, 86, 32) << screen << -1;
    // Put on another edge than the one asked: that edge.
    QTest::newRow("asked top, put in the top-left corner")
        << 1 << QRect(0, 0, 86, 32) << screen << 1;
    QTest::newRow("asked right, put at the left edge") << 2 << QRect(0, 64, 86, 32) << screen << 0;
    QTest::newRow("floating, put at the right edge") << -1 << QRect(938, 64, 86, 32) << screen << 2;
    // A taller window than asked (a tiling manager's minimum size) is still
    // docked where it touches.
    QTest::newRow("taller than asked, right") << 2 << QRect(938, 300, 86, 50) << screen << 2;
}

void tst_placement::keptAt()
{
    QFETCH(int, asked);
    QFETCH(QRect, reported);
    QFETCH(QRect, edges);
    QFETCH(int, side);

    const Drop settled = ::keptAt(Side(asked), reported, edges);
    QCOMPARE(settled.side, side);
    // What is kept is where the window is, never where it was asked to be.
    QCOMPARE(settled.pos, reported.topLeft());
}

void tst_placement::followsOnlyASteadyReport_data()
{
    // Pairs of (reported, believed), one pair per report, and whether each
    // report is taken.
    QTest::addColumn<QVector<QRect>>("reports");
    QTest::addColumn<QVector<QRect>>("beliefs");
    QTest::addColumn<QVector<bool>>("taken");

    const QRect asked(938, 300, 86, 32);
    const QRect refused(64, 64, 86, 32);
    const QRect leaving(400, 300, 86, 32);
    QTest::newRow("honoured at once")
        << QVector<QRect>{asked, asked} << QVector<QRect>{asked, asked}
        << QVector<bool>{false, false};
    QTest::newRow("ignored: taken at the second report")
        << QVector<QRect>{refused, refused, refused} << QVector<QRect>{asked, asked, refused}
        << QVector<bool>{false, true, false};
    QTest::newRow("honoured a moment late")
        << QVector<QRect>{leaving, asked, asked} << QVector<QRect>{asked, asked, asked}
        << QVector<bool>{false, false, false};
    // Two different stale reports never add up to one steady one.
    QTest::newRow("moving between reports")
        << QVector<QRect>{leaving, refused, refused} << QVector<QRect>{asked, asked, asked}
        << QVector<bool>{false, false, true};
    QTest::newRow("a report that agreed in between starts afresh")
        << QVector<QRect>{refused, asked, refused} << QVector<QRect>{asked, asked, asked}
        << QVector<bool>{false, false, false};
    QTest::newRow("no report") << QVector<QRect>{QRect(), QRect()} << QVector<QRect>{asked, asked}
                               << QVector<bool>{false, false};
}

void tst_placement::followsOnlyASteadyReport()
{
    QFETCH(QVector<QRect>, reports);
    QFETCH(QVector<QRect>, beliefs);
    QFETCH(QVector<bool>, taken);

    PlaceFollower follower;
    for (int i = 0; i < reports.size(); ++i)
        QCOMPARE(follower.take(reports[i], beliefs[i]), taken[i]);
}

QTEST_APPLESS_MAIN(tst_placement)
#include "tst_placement.moc"
