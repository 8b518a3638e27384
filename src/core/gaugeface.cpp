#include "gaugeface.h"

#include "theme.h"

#include <QDeadlineTimer>
#include <QtMath>

#include <algorithm>

namespace {

// How far the ball of a tab on the left or top edge moves out of the window:
// the tab shows the ball's last pixels up to its own far border.
constexpr int ballHidden = gaugeHeight - tabThickness;

// The outline is drawn centred on the rectangle's border: half of it lies
// outside.
constexpr qreal outlineOutside = 0.5;

// A run of pixel columns [first, last] of one row; empty when last < first.
struct Run
{
    int first = 0;
    int last = -1;
};

// The device pixels of row `y` whose centres lie within `rect` drawn with
// corners of radius `radius`, outline included, at `scale` device pixels
// per pixel.
Run roundedRun(const QRectF &rect, qreal radius, qreal scale, int y)
{
    const QRectF outlined =
        rect.adjusted(-outlineOutside, -outlineOutside, outlineOutside, outlineOutside);
    const QRectF drawn(outlined.topLeft() * scale, outlined.size() * scale);
    // A radius larger than half a side is cut down to it, as the painter does.
    const qreal r =
        std::min({(radius + outlineOutside) * scale, drawn.width() / 2, drawn.height() / 2});
    const qreal centre = y + 0.5;
    if (centre < drawn.top() || centre > drawn.bottom())
        return {};
    // Rows within the straight sides span the whole width; in the corners'
    // rows, the circle of radius r around the nearer corner's centre.
    const qreal dy = std::max({0.0, drawn.top() + r - centre, centre - (drawn.bottom() - r)});
    const qreal half = qSqrt(std::max(0.0, r * r - dy * dy));
    const qreal left = drawn.left() + r - half;
    const qreal right = drawn.right() - r + half;
    // Pixel x is in when its centre x + 0.5 is within [left, right].
    return {qCeil(left - 0.5), qFloor(right - 0.5)};
}

} // namespace

QVector<QRect> faceShape(const GaugeFace &face, QSize size, qreal scale)
{
    QVector<QRect> shape;
    for (int y = 0; y < size.height(); ++y) {
        QVector<Run> runs{roundedRun(face.ball, ballRadius, scale, y)};
        if (face.panel)
            runs.append(roundedRun(face.panelRect, ballRadius, scale, y));
        std::sort(runs.begin(), runs.end(),
                  [](const Run &a, const Run &b) { return a.first < b.first; });
        Run open;
        const auto close = [&] {
            const int first = std::max(open.first, 0);
            const int last = std::min(open.last, size.width() - 1);
            if (first <= last)
                shape.append(QRect(first, y, last - first + 1, 1));
        };
        for (const Run &run : qAsConst(runs)) {
            if (run.last < run.first)
                continue;
            if (open.last >= open.first && run.first <= open.last + 1) {
                open.last = std::max(open.last, run.last);
                continue;
            }
            close();
            open = run;
        }
        close();
    }
    return shape;
}

GaugeFace gaugeFace(int side, bool showall)
{
    const QRectF whole(ballMargin, ballMargin, ballDiameter, ballDiameter);
    GaugeFace face;
    face.panel = showall;
    face.panelRect =
        QRectF(ballMargin, ballMargin, gaugeWidth - 2 * ballMargin, gaugeHeight - 2 * ballMargin);
    const qreal speedWidth = gaugeWidth + 1 - speedLeft;
    face.upRect = QRectF(speedLeft, 2, speedWidth, speedLineHeight);
    face.downRect = QRectF(speedLeft, 2 + speedLineHeight, speedWidth, speedLineHeight);
    face.ball = whole;
    face.textureOrigin = QPointF(0, 0);
    face.shadow = whole.translated(1, 0);
    face.figure = whole;
    face.figurePixels = 16;
    if (showall)
        return face;

    // The figure sits on the tab, one pixel nearer the edge than on the
    // whole ball.
    face.figurePixels = 12;
    if (side == LeftEdge) {
        face.ball = whole.translated(-ballHidden, 0);
        face.figure = QRectF(-ballMargin, ballMargin, tabThickness, ballDiameter);
    } else if (side == TopEdge) {
        face.ball = whole.translated(0, -ballHidden);
        face.textureOrigin = QPointF(0, -ballHidden);
        face.figure = QRectF(ballMargin, -ballMargin, ballDiameter, tabThickness);
    } else {
        face.figure = QRectF(ballMargin, ballMargin, tabThickness, ballDiameter);
    }
    face.shadow = face.figure.translated(1, 0);
    return face;
}

int textureScale(qreal ratio)
{
    return ratio > 1 ? 2 : 1;
}

QString texturePath(int percent, int scale)
{
    QString path = textureFor(percent);
    if (scale > 1)
        path.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    return path;
}

QRect textureWindow(int percent, int scale)
{
    return QRect(0, textureRow(percent) * scale, ballDiameter * scale, ballDiameter * scale);
}

void SpeedSampler::sample(const InterfaceCounters &counters, qint64 nowMs, QString *up,
                          QString *down)
{
    const NetTotals moved = movedBetween(lastcounters, counters);
    const qint64 elapsed = nowMs - lastms;
    const NetTotals totals = sumCounters(counters);
    *up = lastup == 0 ? QStringLiteral("↑0B")
                      : speedText(QStringLiteral("↑"), bytesPerSecond(moved.up, elapsed));
    *down = lastdown == 0 ? QStringLiteral("↓0B")
                          : speedText(QStringLiteral("↓"), bytesPerSecond(moved.down, elapsed));
    lastup = totals.up;
    lastdown = totals.down;
    lastcounters = counters;
    lastms = nowMs;
}

void SpeedSampler::reset()
{
    lastup = 0;
    lastdown = 0;
    lastcounters.clear();
}

qint64 SpeedSampler::monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}
