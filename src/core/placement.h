#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// The edge a gauge is docked to, as it is stored. Any int converts, so a
// stored value can be checked after the fact.
enum Side : int { Floating = -1, LeftEdge = 0, TopEdge = 1, RightEdge = 2 };

// The end-to-end harness (tests/e2e/desktop.py) keeps one copy of the
// gauge's and the tab's sizes.
constexpr int gaugeWidth = 86;
constexpr int gaugeHeight = 32;
constexpr int tabThickness = 18; // the folded gauge shows this much of itself
// The process window opens this far below the gauge's top edge, or this gap
// above the gauge when it does not fit below.
constexpr int popupBelow = gaugeHeight + 4;
constexpr int popupGapAbove = 4;
// Beside the gauge, where it fits neither below nor above, this far from it.
constexpr int popupGapBeside = 4;

// Whether `side` is an edge (and not Floating, nor a stored value that is no
// side at all).
bool docked(Side side);

// All rectangles and points are in desktop coordinates, in logical pixels.

// One monitor: its whole area, and the part of it that panels leave free
// (the whole area again on a monitor without panels).
struct ScreenArea
{
    QRect geometry;
    QRect available;
};

// The monitors that make up the desktop, and which of them is the primary.
struct ScreenLayout
{
    QVector<ScreenArea> screens;
    int primary = 0;
};

// The monitor of something with geometry `rect`: the one that holds its
// centre, else the one nearest to its centre (the first of equally near
// ones). An empty area for a layout without monitors.
ScreenArea screenFor(const ScreenLayout &layout, const QRect &rect);

// Where a gauge first opens: 100 px left of the primary monitor's right edge
// and 100 px above its bottom edge, moved the least into the part of it that
// panels leave free (see dockEdges()).
QRect defaultGeometry(const ScreenLayout &layout);

struct Drop
{
    Side side = Floating;
    QPoint pos;
};

// The lines a gauge docks to on monitor `screen`: where a panel holds an
// edge, the panel's inner edge (the free area's); elsewhere the monitor's own
// edge. The whole area when the free area is unknown or not within it.
QRect dockEdges(const ScreenArea &screen);

// Where a gauge dropped with geometry `dropped` settles on its monitor, whose
// dock lines are `screen` (see dockEdges()): flush to the top, left or right edge when it
// touches or crosses it, otherwise where it is. Left and right win over top,
// so a drop into a top corner docks at the side, at the top. The right edge
// is reached within a full gauge's width of it, and what docks there keeps
// its right border on the edge: a tab clicked while it stays folded, or a
// gauge clicked half unfolded, does not move inwards.
Drop dropAt(const QRect &dropped, const QRect &screen);

// Start and end geometry of a fold (leave) or unfold (enter) animation.
struct Fold
{
    QRect from;
    QRect to;
};

// The fold of a gauge with geometry `current`, docked on `side` of the dock
// lines `edges` (see dockEdges()), into its tab; false for an undocked gauge,
// which never folds. The tab lies on the dock line, its place worked out from
// the line and its size each time: on the left and top edges its top-left
// corner on the line, on the right edge its right border. Never from where
// the gauge last was: at a fractional scale a window manager may give the
// window a pixel less than asked, and a place carried over from that would
// creep along the edge with every fold. The other coordinate is kept. The
// animation runs from `current`, so a fold that begins while an unfold is
// still running turns it round without a jump, and a gauge that already is a
// tab gets from == to.
bool foldRects(Side side, const QRect &current, const QRect &edges, Fold *fold);

// The unfold of a tab with geometry `current` on `side` into the full gauge,
// placed the same way; from == to when it already is the full gauge.
bool unfoldRects(Side side, const QRect &current, const QRect &edges, Fold *fold);

// Where the process window of size `popup` opens for the whole gauge at
// `gauge`, within `area` (the free part of the gauge's monitor): below the
// gauge when it fits there whole, otherwise above the gauge (`*above` tells
// which), and never past the area's right or left edge. Where it fits on
// neither (a low monitor, or a window scaled up), it goes beside the gauge,
// right of it where it fits there, else left of it, its top level with the
// gauge's and moved the least into the area; where it fits beside it on
// neither side either, to the area's edge that covers the least of the
// gauge. It never covers the gauge where the area leaves room for both; one
// taller or wider than the area keeps its top-left corner in it.
QPoint popupPosition(QPoint gauge, QSize popup, const QRect &area, bool *above);

// Where a gauge dropped with geometry `dropped` lands, the pointer released
// at `pointer`, on the monitors of `layout`; `frame` is how far what is seen
// of the window reaches beyond `dropped` on each side. A drop of which every
// pixel lies in some monitor's free area (its dock lines) docks as dropAt()
// says on the monitor of its centre, or stays exactly where it was dropped.
// Any other (partly off every monitor, or over a panel) is taken to the
// monitor the pointer is on, docks there as dropAt() says, and moves the
// least distance into that monitor's free area: a gauge left partly out of
// sight is one the user can lose.
Drop landAt(const ScreenLayout &layout, const QRect &dropped, QPoint pointer,
            const QMargins &frame = QMargins());

// `geometry` moved, size kept, the least distance that lays it fully on
// `screen`.
QPoint clampOnto(const QRect &geometry, const QRect &screen);

// Where a gauge with geometry `geometry`, docked on `side`, belongs on the
// monitors of `layout`, at start-up and whenever they change; its size is
// kept. A docked gauge stays flush to its dock line of its monitor (see
// dockEdges(); a right-edge tab on the new right edge), its other coordinate
// kept within the lines. A floating gauge that every pixel of lies in some
// monitor's free area (its dock lines) stays where it is; any other moves the
// least distance into the nearest free area, out from under a panel.
QPoint placeOnScreens(const ScreenLayout &layout, const QRect &geometry, Side side);

// Where a gauge the window manager has placed at `reported` (as the window
// system reports it) stands, when it was asked to stand docked on `asked` to
// the dock lines `edges`: the asked side while it lies flush on that line,
// else the side it does lie flush on, else undocked; `pos` is the reported
// corner. A manager that refuses or changes a move so leaves no side stored
// that the gauge never reached.
Drop keptAt(Side asked, const QRect &reported, const QRect &edges);

// Whether the window system's report of a gauge's place should replace the
// place the program believes in. A report that differs from the belief is
// taken only once two reports in a row agree, since a manager answers a move
// a moment after it was asked for, and the first report after a request may
// still show the place it was leaving.
class PlaceFollower
{
public:
    // True when `reported` is to be taken over `believed`. A null report
    // (the window system could not be asked) is never taken.
    bool take(const QRect &reported, const QRect &believed);
    // Forgets an earlier report, after the program itself moved the gauge.
    void reset() { last = QRect(); }

private:
    QRect last;
};
