#pragma once

#include "netstats.h"
#include "placement.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Where the gauge draws what it draws, in window pixels, for each side and
// fold state. Every figure follows from the gauge's size and its tab's
// thickness (placement.h): the ball is a circle that fills the gauge's height
// less a pixel all round, and a tab shows the last `tabThickness` pixels of
// it towards the desktop.

constexpr int ballMargin = 1; // between the window's border and the panel or the ball
constexpr int ballDiameter = gaugeHeight - 2 * ballMargin;
constexpr int ballRadius = ballDiameter / 2;
// The speed texts: two lines filling the panel's height less a pixel above
// and below, starting 2 px inside the ball's right end (the ball is drawn
// over them) and running 1 px past the window's right border.
constexpr int speedLineHeight = (gaugeHeight - 4) / 2;
constexpr int speedLeft = ballMargin + ballDiameter - 2;

struct GaugeFace
{
    // Drawn only on the unfolded gauge: the panel and the two speed lines.
    bool panel = true;
    QRectF panelRect;
    QRectF upRect;
    QRectF downRect;

    // The ball, and where its texture's first pixel lies: the texture moves
    // with the ball where the ball is pushed up out of the top tab.
    QRectF ball;
    QPointF textureOrigin;

    // The memory figure: drawn first as a shadow, then in white one pixel to
    // the left of it.
    QRectF shadow;
    QRectF figure;
    int figurePixels = 16; // font size
};

// The face of a gauge docked on `side` (any stored int), unfolded when
// `showall`. The unfolded gauge looks the same on every side; a folded one
// that is not on the left or top edge (the right edge, or a tab dragged off
// its edge) shows the ball's left part.
GaugeFace gaugeFace(int side, bool showall);

// The window pixels a gauge with face `face` draws on, in a window of
// `size` device pixels at `scale` device pixels per pixel: each pixel whose
// centre lies on the panel (when drawn) or the ball, their 1 px outline
// included, as runs of such pixels in one row each, top row first. What lies
// outside is left bare: where nothing blends the window with the desktop,
// the window is cut to these.
QVector<QRect> faceShape(const GaugeFace &face, QSize size, qreal scale = 1);

// The ball's texture drawn at `ratio` device pixels per pixel: where that is
// more than one, the texture made at twice the resolution.
int textureScale(qreal ratio);

// Resource path of the texture for `percent` made for `scale` (1 or 2).
QString texturePath(int percent, int scale);

// The part of the texture, in its own pixels at `scale`, that fills the ball
// for `percent`: the lowest rows come from the bright half.
QRect textureWindow(int percent, int scale);

// The gauge's speed lines from one `ip -s link` sample to the next. Holds the
// counters of the last sample, interface by interface, and when it was
// taken; lastup and lastdown are their sums, 0 where there is no last sample,
// and the next sample then shows "0B".
class SpeedSampler
{
public:
    // The texts for `counters`, taken at `nowMs` on a monotonic clock: the
    // bytes moved since the last sample (movedBetween()) per second of the
    // time that passed (bytesPerSecond()). They then become the last sample.
    void sample(const InterfaceCounters &counters, qint64 nowMs, QString *up, QString *down);

    // Forgets the last sample: the next one starts afresh.
    void reset();

    // Milliseconds on a monotonic clock, the one samples are timed by
    // (`clock`).
    static qint64 monotonicMs();
    qint64 (*clock)() = &SpeedSampler::monotonicMs;

    qint64 lastup = 0;   // bytes sent by the last sample
    qint64 lastdown = 0; // bytes received by the last sample
    InterfaceCounters lastcounters;
    qint64 lastms = 0;   // when the last sample was taken
};
