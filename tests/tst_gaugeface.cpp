// What the gauge draws where, for each side and fold state, and the rules
// behind its ball and speed lines: the texture for the screen's scale and the
// window cut out of it, and the speed texts from one sample to the next. The pixel tests
// (tst_paint) show the same rectangles drawn; these rows name them.
#include "gaugeface.h"

#include <QtTest>

class tst_gaugeface : public QObject
{
    Q_OBJECT

private slots:
    void face_data();
    void face();
    void tabShowsTheBallsFarEnd_data();
    void tabShowsTheBallsFarEnd();
    void texture_data();
    void texture();
    void speeds();
    void speedsOverTime_data();
    void speedsOverTime();
    void shape_data();
    void shape();
};

void tst_gaugeface::face_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("showall");
    QTest::addColumn<QRectF>("ball");
    QTest::addColumn<QPointF>("textureOrigin");
    QTest::addColumn<QRectF>("shadow");
    QTest::addColumn<QRectF>("figure");
    QTest::addColumn<int>("pixels");

    const QRectF whole(1, 1, 30, 30);
    const QPointF origin(0, 0);
    // Unfolded, the side changes nothing.
    for (int side : {-1, 0, 1, 2})
        QTest::addRow("unfolded, side %d", side)
            << side << true << whole << origin << QRectF(2, 1, 30, 30) << whole << 16;
    QTest::newRow("left tab") << 0 << false << QRectF(-13, 1, 30, 30) << origin
                              << QRectF(0, 1, 18, 30) << QRectF(-1, 1, 18, 30) << 12;
    QTest::newRow("top tab") << 1 << false << QRectF(1, -13, 30, 30) << QPointF(0, -14)
                             << QRectF(2, -1, 30, 18) << QRectF(1, -1, 30, 18) << 12;
    QTest::newRow("right tab") << 2 << false << whole << origin << QRectF(2, 1, 18, 30)
                               << QRectF(1, 1, 18, 30) << 12;
    // A tab dragged off its edge, or a side a hand-edited store left, is
    // drawn as the right-edge tab.
    QTest::newRow("undocked tab") << -1 << false << whole << origin << QRectF(2, 1, 18, 30)
                                  << QRectF(1, 1, 18, 30) << 12;
    QTest::newRow("side 7 tab") << 7 << false << whole << origin << QRectF(2, 1, 18, 30)
                                << QRectF(1, 1, 18, 30) << 12;
}

void tst_gaugeface::face()
{
    QFETCH(int, side);
    QFETCH(bool, showall);
    QFETCH(QRectF, ball);
    QFETCH(QPointF, textureOrigin);
    QFETCH(QRectF, shadow);
    QFETCH(QRectF, figure);
    QFETCH(int, pixels);

    const GaugeFace face = gaugeFace(side, showall);
    QCOMPARE(face.panel, showall);
    QCOMPARE(face.ball, ball);
    QCOMPARE(face.textureOrigin, textureOrigin);
    QCOMPARE(face.shadow, shadow);
    QCOMPARE(face.figure, figure);
    QCOMPARE(face.figurePixels, pixels);
    // The panel and the speed lines do not depend on the side; the ball is
    // drawn over the lines' first 2 px.
    QCOMPARE(face.panelRect, QRectF(1, 1, 84, 30));
    QCOMPARE(face.upRect, QRectF(29, 2, 58, 14));
    QCOMPARE(face.downRect, QRectF(29, 16, 58, 14));
}

// On the left and top edges the tab's window shows the ball up to its far
// end, which ends on the tab's inner border; the texture's rows stay where
// they are on the ball.
void tst_gaugeface::tabShowsTheBallsFarEnd_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("left") << int(LeftEdge);
    QTest::newRow("top") << int(TopEdge);
}

void tst_gaugeface::tabShowsTheBallsFarEnd()
{
    QFETCH(int, side);
    const GaugeFace face = gaugeFace(side, false);
    const QRectF whole = gaugeFace(side, true).ball;
    QCOMPARE(face.ball.size(), whole.size());
    const qreal farEnd = side == LeftEdge ? face.ball.right() : face.ball.bottom();
    QCOMPARE(farEnd, qreal(tabThickness - 1));
    QCOMPARE(face.textureOrigin.y(), face.ball.top() - whole.top());
}

void tst_gaugeface::texture_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRect>("window");

    QTest::newRow("1x, empty") << 1.0 << 0 << ":/green.png" << QRect(0, 0, 30, 30);
    QTest::newRow("1x, 33") << 1.0 << 33 << ":/green.png" << QRect(0, 9, 30, 30);
    QTest::newRow("1x, 65") << 1.0 << 65 << ":/yellow.png" << QRect(0, 19, 30, 30);
    QTest::newRow("1x, full") << 1.0 << 100 << ":/red.png" << QRect(0, 30, 30, 30);
    // Any ratio above one takes the sharp texture; its window is the same
    // rows at twice the size.
    QTest::newRow("1.25x") << 1.25 << 33 << ":/green@2x.png" << QRect(0, 18, 60, 60);
    QTest::newRow("2x, 80") << 2.0 << 80 << ":/red@2x.png" << QRect(0, 48, 60, 60);
    QTest::newRow("3x, 79") << 3.0 << 79 << ":/yellow@2x.png" << QRect(0, 46, 60, 60);
}

void tst_gaugeface::texture()
{
    QFETCH(qreal, ratio);
    QFETCH(int, percent);
    QFETCH(QString, path);
    QFETCH(QRect, window);

    const int scale = textureScale(ratio);
    QCOMPARE(texturePath(percent, scale), path);
    QCOMPARE(textureWindow(percent, scale), window);
}

// One sampler over a run of samples: the first one and the first one after
// a reset show "0B", a counter that went backwards shows "0B" and becomes
// the new last total.
// The pixels a face covers, row by row: a pixel is in when its centre lies on
// the panel or the ball as drawn (each a rectangle with half-round ends, its
// 1 px outline centred on the border).
void tst_gaugeface::shape_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("showall");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVector<QRect>>("runs");

    const QSize whole(86, 32);
    // The straight top and bottom borders, whose outline's outer half fills
    // half of row 0 and of row 31; the half-round ends start at x 16.
    QTest::newRow("gauge, top row") << -1 << true << whole << 0 << QVector<QRect>{{16, 0, 54, 1}};
    QTest::newRow("gauge, bottom row")
        << -1 << true << whole << 31 << QVector<QRect>{{16, 31, 54, 1}};
    QTest::newRow("gauge, middle row") << -1 << true << whole << 15 << QVector<QRect>{{1, 15, 84, 1}};
    // Row 3: the ball's circle (centre 16, 16; radius 15.5) is as wide as the
    // panel's left end; the panel's right end is the same circle at x 70.
    QTest::newRow("gauge, row 3") << -1 << true << whole << 3 << QVector<QRect>{{7, 3, 72, 1}};
    // The right tab: the ball's left part, cut by the window.
    QTest::newRow("right tab, middle row")
        << 2 << false << QSize(18, 32) << 15 << QVector<QRect>{{1, 15, 17, 1}};
    QTest::newRow("right tab, top row") << 2 << false << QSize(18, 32) << 0 << QVector<QRect>{};
    // The top tab: the ball pushed up by 14, its lower part showing.
    QTest::newRow("top tab, first row")
        << 1 << false << QSize(32, 18) << 0 << QVector<QRect>{{1, 0, 30, 1}};
    QTest::newRow("top tab, next to last row")
        << 1 << false << QSize(32, 18) << 16 << QVector<QRect>{{11, 16, 10, 1}};
    // The left tab: the ball pushed left by 14, its right part showing.
    QTest::newRow("left tab, middle row")
        << 0 << false << QSize(18, 32) << 15 << QVector<QRect>{{0, 15, 17, 1}};
    // A top tab drawn unfolded: the panel's top part, the full width.
    QTest::newRow("top tab drawn unfolded, row 3")
        << 1 << true << QSize(32, 18) << 3 << QVector<QRect>{{7, 3, 25, 1}};
}

void tst_gaugeface::shape()
{
    QFETCH(int, side);
    QFETCH(bool, showall);
    QFETCH(QSize, size);
    QFETCH(int, row);
    QFETCH(QVector<QRect>, runs);

    const QVector<QRect> shape = faceShape(gaugeFace(side, showall), size);
    QVector<QRect> found;
    for (const QRect &run : shape) {
        QVERIFY(QRect(QPoint(0, 0), size).contains(run));
        QCOMPARE(run.height(), 1);
        if (run.y() == row)
            found.append(run);
    }
    QCOMPARE(found, runs);
}

void tst_gaugeface::speeds()
{
    struct Step
    {
        qint64 up;
        qint64 down;
        bool resetBefore;
        const char *upText;
        const char *downText;
    };
    const Step steps[] = {
        {5000, 900000, false, "↑0B", "↓0B"},    {6023, 902048, false, "↑1023B", "↓2K"},
        {6023, 2999999, false, "↑0B", "↓2M"},   {100, 3000000, false, "↑0B", "↓1B"},
        {1124, 3000000, false, "↑1K", "↓0B"},   {9000, 4000000, true, "↑0B", "↓0B"},
        {9512, 4000000, false, "↑512B", "↓0B"},
    };
    SpeedSampler sampler;
    QCOMPARE(sampler.lastup, qint64(0));
    QCOMPARE(sampler.lastdown, qint64(0));
    int n = 0;
    for (const Step &step : steps) {
        if (step.resetBefore) {
            sampler.reset();
            QCOMPARE(sampler.lastup, qint64(0));
            QCOMPARE(sampler.lastdown, qint64(0));
        }
        QString up;
        QString down;
        // One interface, sampled once a second.
        sampler.sample({{QStringLiteral("eth0"), {step.up, step.down}}}, 1000 * (n + 1), &up,
                       &down);
        QVERIFY2(up == QString::fromUtf8(step.upText), qPrintable(QString::number(n) + ": " + up));
        QVERIFY2(down == QString::fromUtf8(step.downText),
                 qPrintable(QString::number(n) + ": " + down));
        QCOMPARE(sampler.lastup, step.up);
        QCOMPARE(sampler.lastdown, step.down);
        ++n;
    }
}

// The download line over samples taken at the given times (ms on the
// monotonic clock) while 1 MiB flows each second: whatever the interval, the
// rate is shown, never the sum of several seconds.
void tst_gaugeface::speedsOverTime_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("regular ticks")
        << QList<qint64>{0, 1000, 2000, 3050, 3960} << QStringList{"↓0B", "↓1M", "↓1M", "↓1.04M",
                                                                   "↓931K"};
    QTest::newRow("stopped 10 s") << QList<qint64>{0, 1000, 11000, 12000}
                                  << QStringList{"↓0B", "↓1M", "↓1M", "↓1M"};
    QTest::newRow("stopped 3 s") << QList<qint64>{0, 1000, 4000} << QStringList{"↓0B", "↓1M", "↓1M"};
    QTest::newRow("a refresh blocking 0.7 s")
        << QList<qint64>{0, 1000, 2700, 3000, 4000}
        << QStringList{"↓0B", "↓1M", "↓0.99M", "↓1M", "↓1M"};
    QTest::newRow("a missed sample") << QList<qint64>{0, 1000, 3000}
                                     << QStringList{"↓0B", "↓1M", "↓1M"};
}

void tst_gaugeface::speedsOverTime()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QStringList, texts);

    constexpr qint64 MiB = 1024 * 1024;
    SpeedSampler sampler;
    QStringList shown;
    for (const qint64 ms : qAsConst(times)) {
        QString up;
        QString down;
        const qint64 received = 5000 + ms * MiB / 1000;
        sampler.sample({{QStringLiteral("eth0"), {7, received}}}, ms, &up, &down);
        shown << down;
        QCOMPARE(sampler.lastdown, received);
    }
    QCOMPARE(shown, texts);
}

QTEST_APPLESS_MAIN(tst_gaugeface)
#include "tst_gaugeface.moc"
