#include "gaugeface.h"

#include "theme.h"

#include <QDeadlineTimer>

namespace {

// How far the ball of a tab on the left or top edge moves out of the window:
// the tab shows the ball's last pixels up to its own far border.
constexpr int ballHidden = gaugeHeight - tabThickness;

} // namespace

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
