#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The edge a gauge is docked to, as it is stored. Any int converts, so a
// stored value can be checked after the fact.
enum Side : int { Floating = -1, LeftEdge = 0, TopEdge = 1, RightEdge = 2 };

constexpr int gaugeWidth = 86;
constexpr int gaugeHeight = 32;
constexpr int tabThickness = 18; // the folded gauge shows this much of itself
// The process window opens this far below the gauge's top edge, or this gap
// above the gauge when it does not fit below.
constexpr int popupBelow = gaugeHeight + 4;
constexpr int popupGapAbove = 4;

struct Drop
{
    Side side = Floating;
    QPoint pos;
};

// Where a gauge dropped with geometry `dropped` settles: flush to the top,
// left or right edge of a desktop of `desktop` size when it touches or
// crosses it, otherwise where it is. Left and right win over top, so a drop
// into a top corner docks at the side, at y 0. The right edge is reached
// within a full gauge's width of it, and what docks there keeps its right
// border on the edge: a tab clicked while it stays folded, or a gauge clicked
// half unfolded, does not move inwards.
Drop dropAt(const QRect &dropped, QSize desktop);

// Start and end geometry of a fold (leave) or unfold (enter) animation.
struct Fold
{
    QRect from;
    QRect to;
};

// The fold of a gauge with geometry `current`, docked on `side`, into its
// tab; false for an undocked gauge, which never folds. The tab keeps the
// gauge's top-left corner on the left and top edges and its right border on
// the right edge. The animation runs from `current`, so a fold that begins
// while an unfold is still running turns it round without a jump, and a
// gauge that already is a tab gets from == to.
bool foldRects(Side side, const QRect &current, Fold *fold);

// The unfold of a tab with geometry `current` on `side` into the full gauge,
// anchored the same way; from == to when it already is the full gauge.
bool unfoldRects(Side side, const QRect &current, Fold *fold);

// Where the process window of size `popup` opens for a gauge at `gauge`:
// below the gauge's top edge when it fits under it, otherwise above the gauge
// (`*above` tells which), and never past the desktop's right or left edge.
QPoint popupPosition(QPoint gauge, QSize popup, QSize desktop, bool *above);

// `geometry` moved, size kept, so that it lies fully on the desktop.
QPoint clampOnto(const QRect &geometry, QSize desktop);
