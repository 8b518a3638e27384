// Where the gauge settles when dropped, the rectangles it folds and unfolds
// between, where the process window opens beside it, and the clamp that pulls
// it back onto the desktop. Pure geometry, so every case is a table row.
#include "placement.h"

#include <QtTest>

namespace {

// Both the common desktop and a wide one, so nothing hides behind one width.
const QSize small(1024, 768);
const QSize wide(1920, 1080);

} // namespace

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

    const Drop drop = ::dropAt(dropped, desktop);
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
}

void tst_placement::foldAndUnfold()
{
    QFETCH(bool, fold);
    QFETCH(int, side);
    QFETCH(QRect, current);
    QFETCH(QRect, from);
    QFETCH(QRect, to);

    Fold rects{QRect(1, 2, 3, 4), QRect(5, 6, 7, 8)};
    QVERIFY(fold ? foldRects(Side(side), current, &rects)
                 : unfoldRects(Side(side), current, &rects));
    QCOMPARE(rects.from, from);
    QCOMPARE(rects.to, to);
}

void tst_placement::undockedNeverFolds()
{
    const QRect current(300, 200, 86, 32);
    const QRect untouched(1, 2, 3, 4);
    for (int side : {-1, 3, -2, 42}) {
        Fold rects{untouched, untouched};
        QVERIFY2(!foldRects(Side(side), current, &rects), qPrintable(QString::number(side)));
        QVERIFY2(!unfoldRects(Side(side), current, &rects), qPrintable(QString::number(side)));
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
        // H - y equal to the height still fits below.
        QTest::newRow(at + "exactly fits below")
            << QPoint(300, H - 320) << QSize(230, 320) << d << QPoint(300, H - 284) << false;
        QTest::newRow(at + "one short opens above")
            << QPoint(300, H - 319) << QSize(230, 320) << d << QPoint(300, H - 643) << true;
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
    QCOMPARE(::popupPosition(gauge, popup, desktop, &opensAbove), expected);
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

    QCOMPARE(::clampOnto(geometry, desktop), expected);
}

QTEST_APPLESS_MAIN(tst_placement)
#include "tst_placement.moc"
