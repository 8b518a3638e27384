// What the gauge draws, read back pixel by pixel from an offscreen rendering:
// the panel and the speed lines only when expanded, the memory ball with the
// texture and liquid level its figure calls for, the ball's place on each
// kind of tab, and nothing at all anywhere else (the window is translucent).
//
// Glyph shapes depend on the installed fonts, so the texts are only checked
// by colour within their regions; every other pixel is checked exactly.
#include "monitot.h"
#include "netstats.h"
#include "testaccess.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtMath>
#include <QtTest>

#include <limits>

namespace {

const QSize expandedSize(86, 32);
const QSize sideTabSize(18, 32);
const QSize topTabSize(32, 18);

const QString green = QStringLiteral(":/green.png");
const QString yellow = QStringLiteral(":/yellow.png");
const QString red = QStringLiteral(":/red.png");

// Where the ball and the number land in window pixels for one state.
struct Layout
{
    QPointF ballCentre; // the 30 px ball's centre
    int textureShift;   // window row y shows texture window row y - shift
    int numberPixels;   // font pixel size of the figure
    QRectF shadow;      // the number's two passes, in window coordinates
    QRectF figure;
    bool panel; // panel and speed lines drawn
};

Layout layoutFor(bool showall, int side)
{
    if (showall)
        return {{16, 16}, 0, 16, {2, 1, 30, 30}, {1, 1, 30, 30}, true};
    if (side == 0) // left tab: only the ball's right part is on the window
        return {{2, 16}, 0, 12, {0, 1, 18, 30}, {-1, 1, 18, 30}, false};
    if (side == 1) // top tab: ball and texture shifted up by 14
        return {{16, 2}, -14, 12, {2, -1, 30, 18}, {1, -1, 30, 18}, false};
    return {{16, 16}, 0, 12, {2, 1, 18, 30}, {1, 1, 18, 30}, false};
}

// A pen of width 1 around a 30 px circle: pixels whose centre lies this close
// to the ball's centre are wholly inside the outline, pixels this far are
// wholly outside it.
const double inside = 13.7;
const double outside = 16.25;

double distance(QPointF a, QPointF b)
{
    return qSqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()));
}

// Distance to the pill-shaped panel's spine: the panel is every point within
// 15 px of the segment from (16, 16) to (70, 16).
double panelDistance(QPointF p)
{
    const QPointF nearest(qBound(16.0, p.x(), 70.0), 16);
    return distance(p, nearest);
}

// Shortest distance from the pixel square at (x, y) to the horizontal
// segment from `a` to `b` (a point when they are equal).
double squareGap(int x, int y, QPointF a, QPointF b)
{
    const double dx = qMax(0.0, qMax(a.x() - (x + 1), x - b.x()));
    const double dy = qMax(0.0, qMax(a.y() - (y + 1), y - a.y()));
    return qSqrt(dx * dx + dy * dy);
}

// The outlines' rgb(210, 210, 210) at any opacity, compared premultiplied so
// that faint pixels are not held to more precision than they carry.
bool penGrey(QRgb c)
{
    for (int channel : {qRed(c), qGreen(c), qBlue(c)})
        if (qAbs(channel - 210) * qAlpha(c) > 4 * 255)
            return false;
    return true;
}

QPointF centreOf(int x, int y)
{
    return QPointF(x + 0.5, y + 0.5);
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

QString describe(QRgb c)
{
    return QString::asprintf("rgba(%d, %d, %d, %d)", qRed(c), qGreen(c), qBlue(c), qAlpha(c));
}

// Where a text could have left ink: the texts drawn as the gauge draws them,
// grown by one pixel. Only used to keep away from glyphs, whose shapes vary
// with the installed fonts.
class TextMask
{
public:
    TextMask(QSize size, const Layout &layout, int percent, const QString &up, const QString &down)
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        QFont font;
        if (layout.panel) {
            font.setPixelSize(11);
            painter.setFont(font);
            painter.drawText(QRectF(29, 2, 58, 14), Qt::AlignLeft | Qt::AlignVCenter, up);
            painter.drawText(QRectF(29, 16, 58, 14), Qt::AlignLeft | Qt::AlignVCenter, down);
        }
        font.setPixelSize(layout.numberPixels);
        painter.setFont(font);
        const QString number = QString::number(percent);
        painter.drawText(layout.shadow, Qt::AlignCenter, number);
        painter.drawText(layout.figure, Qt::AlignCenter, number);
    }

    bool covers(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && qAlpha(image.pixel(x + dx, y + dy)) > 0)
                    return true;
        return false;
    }

    // Only the figure's ink, for finding the white number.
    static QImage figure(QSize size, const Layout &layout, int percent)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font;
        font.setPixelSize(layout.numberPixels);
        painter.setFont(font);
        painter.drawText(layout.figure, Qt::AlignCenter, QString::number(percent));
        return image;
    }

private:
    QImage image;
};

enum class Half { Dark, Bright };

// Which half of the texture a colour comes from: the nearer of its rows.
Half halfOf(const QImage &texture, QRgb colour)
{
    auto gap = [&](int row) {
        const QRgb t = texture.pixel(0, row);
        return qAbs(qRed(t) - qRed(colour)) + qAbs(qGreen(t) - qGreen(colour))
               + qAbs(qBlue(t) - qBlue(colour));
    };
    int dark = INT_MAX;
    int bright = INT_MAX;
    for (int row = 0; row < 30; ++row)
        dark = qMin(dark, gap(row));
    for (int row = 30; row < 60; ++row)
        bright = qMin(bright, gap(row));
    return dark < bright ? Half::Dark : Half::Bright;
}

bool isRedInk(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) >= 150 && qGreen(c) < 120 && qBlue(c) < 120;
}

// The download line's rgb(60, 150, 21), as far as it shows through the edges.
bool isGreenInk(QRgb c)
{
    return qAlpha(c) == 255 && qGreen(c) >= 100 && qGreen(c) - qRed(c) >= 40
           && qGreen(c) - qBlue(c) >= 60;
}

} // namespace

class tst_paint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void drawing_data();
    void drawing();
    void ballColour_data();
    void ballColour();
    void liquidLevel_data();
    void liquidLevel();
    void speedLines();
    void speedsStayInsidePanel_data();
    void speedsStayInsidePanel();
    void collapsedDrawsNoPanel_data();
    void collapsedDrawsNoPanel();
    void expandedSameOnEverySide();
    void floatingTabLikeRightTab();

private:
    QImage paint(bool showall, int side, QSize size, int percent,
                 const QString &up = QStringLiteral("↑0K"),
                 const QString &down = QStringLiteral("↓0K"), qreal ratio = 1);

    monitot *gauge = nullptr;
};

void tst_paint::initTestCase()
{
    gauge = new monitot(nullptr);
    // The samplers must not overwrite the state each row sets up.
    TestAccess::timer(*gauge)->stop();
}

void tst_paint::cleanupTestCase()
{
    delete gauge;
    gauge = nullptr;
}

QImage tst_paint::paint(bool showall, int side, QSize size, int percent, const QString &up,
                        const QString &down, qreal ratio)
{
    TestAccess::showall(*gauge) = showall;
    TestAccess::side(*gauge) = side;
    TestAccess::mempercent(*gauge) = percent;
    TestAccess::upspeed(*gauge) = up;
    TestAccess::downspeed(*gauge) = down;
    gauge->resize(size);

    // At `ratio` device pixels per pixel, as on a scaled desktop.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    gauge->render(&image);
    return image.convertToFormat(QImage::Format_ARGB32);
}

void tst_paint::drawing_data()
{
    QTest::addColumn<bool>("showall");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("texture");

    struct State
    {
        const char *name;
        bool showall;
        int side;
        QSize size;
    };
    const State states[] = {
        {"expanded", true, -1, expandedSize},
        {"expanded on the left edge", true, 0, expandedSize},
        {"expanded on the top edge", true, 1, expandedSize},
        {"expanded on the right edge", true, 2, expandedSize},
        {"left tab", false, 0, sideTabSize},
        {"top tab", false, 1, topTabSize},
        {"right tab", false, 2, sideTabSize},
        {"undocked tab", false, -1, sideTabSize},
    };
    const struct
    {
        int percent;
        QString texture;
    } fills[] = {{0, green},   {33, green}, {64, green}, {65, yellow},
                 {79, yellow}, {80, red},   {99, red},   {100, red}};

    for (const State &state : states)
        for (const auto &fill : fills)
            QTest::addRow("%s, %d %%", state.name, fill.percent)
                << state.showall << state.side << state.size << fill.percent << fill.texture;
}

// Every pixel away from the texts: inside the ball the texture row its
// window puts there, inside the panel the panel's gradient, on the outlines
// anything, and elsewhere nothing at all.
void tst_paint::drawing()
{
    QFETCH(bool, showall);
    QFETCH(int, side);
    QFETCH(QSize, size);
    QFETCH(int, percent);
    QFETCH(QString, texture);

    const QImage image = paint(showall, side, size, percent);
    const Layout layout = layoutFor(showall, side);
    const TextMask mask(size, layout, percent, QStringLiteral("↑0K"), QStringLiteral("↓0K"));
    const QImage tex(texture);
    QVERIFY2(!tex.isNull(), qPrintable(texture));

    const int first = percent * 30 / 100;
    int ballPixels = 0;
    int panelPixels = 0;
    int rimPixels = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (mask.covers(x, y))
                continue;
            const QRgb pixel = image.pixel(x, y);
            const QPointF p = centreOf(x, y);
            const double fromBall = distance(p, layout.ballCentre);
            QRgb expected;
            QString what;
            if (fromBall <= inside) {
                const int row = first + y - layout.textureShift;
                expected = tex.pixel(0, row);
                what = QStringLiteral("ball, texture row %1").arg(row);
                ++ballPixels;
            } else if (fromBall < outside
                       || (layout.panel && panelDistance(p) > inside
                           && panelDistance(p) < outside)) {
                // On an outline. Where no fill reaches, only the pen's grey
                // shows, partly transparent.
                const bool clearOfFill =
                    squareGap(x, y, layout.ballCentre, layout.ballCentre) >= 15
                    && (!layout.panel || squareGap(x, y, {16, 16}, {70, 16}) >= 15);
                if (clearOfFill && qAlpha(pixel) >= 10) {
                    ++rimPixels;
                    if (!penGrey(pixel))
                        QFAIL(qPrintable(QStringLiteral("outline pixel (%1, %2) is %3")
                                             .arg(x)
                                             .arg(y)
                                             .arg(describe(pixel))));
                }
                continue;
            } else if (layout.panel && panelDistance(p) <= inside) {
                // Linear from white at y 0 to rgb(224, 224, 224) at y 32.
                const int grey = qRound(255 - 31 * p.y() / 32);
                expected = qRgb(grey, grey, grey);
                what = QStringLiteral("panel");
                ++panelPixels;
            } else {
                expected = qRgba(0, 0, 0, 0);
                what = QStringLiteral("outside");
            }
            if (!near(pixel, expected)) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2), %3: %4, expected %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(what, describe(pixel), describe(expected))));
            }
        }
    }
    // Enough of the ball and panel was clear of the texts to mean something.
    QVERIFY2(ballPixels >= 80, qPrintable(QString::number(ballPixels)));
    QCOMPARE(panelPixels > 500, layout.panel);
    QVERIFY2(rimPixels >= 10, qPrintable(QString::number(rimPixels)));

    // The white figure lies on top of everything: where its ink covers a
    // pixel nearly whole, the pixel is nearly white.
    const QImage figure = TextMask::figure(size, layout, percent);
    int inked = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (qAlpha(figure.pixel(x, y)) < 200)
                continue;
            ++inked;
            const QRgb c = image.pixel(x, y);
            QVERIFY2(
                qMin(qRed(c), qMin(qGreen(c), qBlue(c))) >= 195,
                qPrintable(
                    QStringLiteral("figure pixel (%1, %2) is %3").arg(x).arg(y).arg(describe(c))));
        }
    }
    QVERIFY2(inked >= 3, qPrintable(QStringLiteral("%1 figure pixels").arg(inked)));
}

void tst_paint::ballColour_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("family");

    QTest::newRow("64") << 64 << "green";
    QTest::newRow("65") << 65 << "orange";
    QTest::newRow("79") << 79 << "orange";
    QTest::newRow("80") << 80 << "red";
}

// The liquid's colour, judged by hue alone so that the threshold is checked
// without reading the texture files back.
void tst_paint::ballColour()
{
    QFETCH(int, percent);
    QFETCH(QString, family);

    const QImage image = paint(true, -1, expandedSize, percent);
    const Layout layout = layoutFor(true, -1);
    const TextMask mask(expandedSize, layout, percent, QStringLiteral("↑0K"),
                        QStringLiteral("↓0K"));
    // Low in the ball, below the figure: liquid at any of these levels.
    const QPoint at(16, 27);
    QVERIFY(!mask.covers(at.x(), at.y()));
    const QRgb c = image.pixel(at);
    const int r = qRed(c);
    const int g = qGreen(c);
    const int b = qBlue(c);
    QCOMPARE(qAlpha(c), 255);

    bool matches = false;
    if (family == QLatin1String("green"))
        matches = g >= 150 && g - r >= 60 && g - b >= 30;
    else if (family == QLatin1String("orange"))
        matches = r >= 240 && g >= 80 && g <= 170 && b <= 40;
    else
        matches = r >= 240 && g <= 60 && b <= 60;
    QVERIFY2(matches, qPrintable(family + QStringLiteral(" expected, got ") + describe(c)));
}

void tst_paint::liquidLevel_data()
{
    QTest::addColumn<bool>("showall");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("texture");
    QTest::addColumn<int>("surface"); // first window row showing liquid

    // The texture window starts at row percent * 30 / 100 and row 30 is the
    // first bright one; window row y shows texture row start + y.
    QTest::newRow("expanded 0") << true << -1 << expandedSize << 0 << green << 30;
    QTest::newRow("expanded 33") << true << -1 << expandedSize << 33 << green << 21;
    QTest::newRow("expanded 50") << true << -1 << expandedSize << 50 << green << 15;
    QTest::newRow("expanded 99") << true << -1 << expandedSize << 99 << red << 1;
    QTest::newRow("expanded 100") << true << -1 << expandedSize << 100 << red << 0;
    // The tabs' smaller figure fills rows 10-21 of the ball's visible part,
    // so the surfaces checked there lie above or below it.
    QTest::newRow("left tab 20") << false << 0 << sideTabSize << 20 << green << 24;
    QTest::newRow("left tab 70") << false << 0 << sideTabSize << 70 << yellow << 9;
    QTest::newRow("right tab 25") << false << 2 << sideTabSize << 25 << green << 23;
    QTest::newRow("right tab 80") << false << 2 << sideTabSize << 80 << red << 6;
    // On the top tab the ball and its texture are drawn 14 px higher.
    QTest::newRow("top tab 0") << false << 1 << topTabSize << 0 << green << 16;
    QTest::newRow("top tab 33") << false << 1 << topTabSize << 33 << green << 7;
    QTest::newRow("top tab 40") << false << 1 << topTabSize << 40 << green << 4;
    QTest::newRow("top tab 100") << false << 1 << topTabSize << 100 << red << -14;
}

// Above the surface the ball is empty (dark rows), from it down full.
void tst_paint::liquidLevel()
{
    QFETCH(bool, showall);
    QFETCH(int, side);
    QFETCH(QSize, size);
    QFETCH(int, percent);
    QFETCH(QString, texture);
    QFETCH(int, surface);

    const QImage image = paint(showall, side, size, percent);
    const Layout layout = layoutFor(showall, side);
    const TextMask mask(size, layout, percent, QStringLiteral("↑0K"), QStringLiteral("↓0K"));
    const QImage tex(texture);

    int above = 0; // clear pixels in the row just above the surface
    int at = 0;    // and in the surface row itself
    int minRow = INT_MAX;
    int maxRow = INT_MIN;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (mask.covers(x, y) || distance(centreOf(x, y), layout.ballCentre) > inside)
                continue;
            minRow = qMin(minRow, y);
            maxRow = qMax(maxRow, y);
            if (y == surface - 1)
                ++above;
            if (y == surface)
                ++at;
            const QRgb pixel = image.pixel(x, y);
            const Half half = halfOf(tex, pixel);
            const Half expected = y >= surface ? Half::Bright : Half::Dark;
            if (half != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) %3 is %4, expected %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(describe(pixel))
                                     .arg(half == Half::Bright ? "liquid" : "empty")
                                     .arg(expected == Half::Bright ? "liquid" : "empty")));
        }
    }
    // A surface inside the ball must have been seen from both sides.
    if (surface > minRow && surface <= maxRow) {
        QVERIFY2(above > 0, "no clear pixel above the surface");
        QVERIFY2(at > 0, "no clear pixel on the surface");
    }
}

void tst_paint::speedLines()
{
    const QImage image =
        paint(true, -1, expandedSize, 50, QStringLiteral("↑1023.9M"), QStringLiteral("↓999K"));
    // Right of the ball, whose texture could pass for green ink.
    int redUpper = 0, greenUpper = 0, redLower = 0, greenLower = 0;
    for (int x = 33; x < expandedSize.width(); ++x) {
        for (int y = 0; y < expandedSize.height(); ++y) {
            const QRgb c = image.pixel(x, y);
            const bool upper = y < 16;
            if (isRedInk(c))
                ++(upper ? redUpper : redLower);
            if (isGreenInk(c))
                ++(upper ? greenUpper : greenLower);
        }
    }
    QVERIFY2(redUpper >= 5, qPrintable(QString::number(redUpper)));
    QVERIFY2(greenLower >= 5, qPrintable(QString::number(greenLower)));
    QCOMPARE(redLower, 0);
    QCOMPARE(greenUpper, 0);

    // The lines run left to right from x 29: a long text reaches far right.
    int rightmost = 0;
    for (int x = 33; x < expandedSize.width(); ++x)
        for (int y = 2; y < 16; ++y)
            if (isRedInk(image.pixel(x, y)))
                rightmost = qMax(rightmost, x);
    QVERIFY2(rightmost >= 60, qPrintable(QString::number(rightmost)));
}

void tst_paint::speedsStayInsidePanel_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<qreal>("ratio");

    constexpr qint64 MiB = 1024 * 1024;
    const struct
    {
        const char *name;
        qint64 rate;
    } rates[] = {
        {"12.33 MiB/s", qint64(12.34 * MiB)},
        {"999.9 MiB/s", 1000 * MiB - 1},
        {"1 GiB/s", 1024 * MiB},
        {"3.2 GB/s", 3200000000},
        {"9999 MiB/s", 10000 * MiB - 1},
        {"10 GiB/s", 10240 * MiB},
        {"123.4 GiB/s", 126423 * MiB},
        {"the counters' top", std::numeric_limits<qint64>::max()},
    };
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const auto &rate : rates)
            QTest::addRow("%s at %gx", rate.name, ratio) << rate.rate << ratio;
    }
}

// The speed texts at any rate stay whole on the panel, at every scale: no
// ink on or beyond its outline, where the rounded right end would cut a
// figure (a window cut to its shape) or leave it over the desktop. Ink is
// whatever the texts change on the drawing; the widest figure ("↑12.33M",
// four digits, a point and "M") keeps its ink within 13.7 px of the spine
// in DejaVu Sans, where a fifth digit reaches 18.
void tst_paint::speedsStayInsidePanel()
{
    QFETCH(qint64, rate);
    QFETCH(qreal, ratio);

    const QString up = speedText(QStringLiteral("↑"), rate);
    const QString down = speedText(QStringLiteral("↓"), rate);
    const QImage bare = paint(true, -1, expandedSize, 50, QString(), QString(), ratio);
    const QImage image = paint(true, -1, expandedSize, 50, up, down, ratio);
    QCOMPARE(image.size(), expandedSize * ratio);

    int upInk = 0;
    int downInk = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == bare.pixel(x, y))
                continue;
            const QPointF centre((x + 0.5) / ratio, (y + 0.5) / ratio);
            ++(centre.y() < 16 ? upInk : downInk);
            // The outline's inner edge is 14.5 px from the spine.
            QVERIFY2(panelDistance(centre) <= 14,
                     qPrintable(QStringLiteral("%1 / %2: ink at (%3, %4), %5 px from the spine")
                                    .arg(up, down)
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(panelDistance(centre))));
        }
    }
    // Both figures were drawn, each on its own line.
    QVERIFY2(upInk > 20, qPrintable(QString::number(upInk)));
    QVERIFY2(downInk > 20, qPrintable(QString::number(downInk)));
}

void tst_paint::collapsedDrawsNoPanel_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("size");

    // On its own tab, and on a full-width window, which shows everything the
    // paint would put right of the ball.
    QTest::newRow("left tab") << 0 << sideTabSize;
    QTest::newRow("top tab") << 1 << topTabSize;
    QTest::newRow("right tab") << 2 << sideTabSize;
    QTest::newRow("undocked tab") << -1 << sideTabSize;
    QTest::newRow("left, full width") << 0 << expandedSize;
    QTest::newRow("top, full width") << 1 << expandedSize;
    QTest::newRow("right, full width") << 2 << expandedSize;
    QTest::newRow("undocked, full width") << -1 << expandedSize;
}

// Whatever the speed texts hold, a tab is the ball and its number only.
void tst_paint::collapsedDrawsNoPanel()
{
    QFETCH(int, side);
    QFETCH(QSize, size);

    const QImage image =
        paint(false, side, size, 50, QStringLiteral("↑1023.9M"), QStringLiteral("↓1023.9M"));
    const Layout layout = layoutFor(false, side);
    const TextMask mask(size, layout, 50, QString(), QString());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            QVERIFY2(x < 33 || (!isRedInk(c) && !isGreenInk(c)),
                     qPrintable(QStringLiteral("speed ink at (%1, %2)").arg(x).arg(y)));
            if (mask.covers(x, y) || distance(centreOf(x, y), layout.ballCentre) < outside)
                continue;
            QVERIFY2(qAlpha(c) == 0,
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(describe(c))));
        }
    }
}

void tst_paint::expandedSameOnEverySide()
{
    const QImage floating = paint(true, -1, expandedSize, 71);
    for (int side : {0, 1, 2})
        QVERIFY2(paint(true, side, expandedSize, 71) == floating,
                 qPrintable(QStringLiteral("side %1").arg(side)));
}

void tst_paint::floatingTabLikeRightTab()
{
    for (int percent : {0, 50, 100}) {
        const QImage right = paint(false, 2, sideTabSize, percent);
        QVERIFY2(paint(false, -1, sideTabSize, percent) == right,
                 qPrintable(QString::number(percent)));
    }
}

QTEST_MAIN(tst_paint)
#include "tst_paint.moc"
