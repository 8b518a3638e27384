#include "placement.h"

#include <limits>

namespace {

// Squared distance from `point` to the nearest pixel of `rect`. In double:
// a stored place may lie at the ends of the int range, where the square of a
// distance fits in no integer type.
double distanceSquared(const QRect &rect, QPoint point)
{
    double dx = 0;
    if (point.x() < rect.left())
        dx = double(rect.left()) - point.x();
    else if (point.x() > rect.right())
        dx = double(point.x()) - rect.right();
    double dy = 0;
    if (point.y() < rect.top())
        dy = double(rect.top()) - point.y();
    else if (point.y() > rect.bottom())
        dy = double(point.y()) - rect.bottom();
    return dx * dx + dy * dy;
}

// `value` moved the least into [low, high]; `low` when the range is empty,
// so that a window larger than the monitor keeps its top-left corner on it.
int into(int value, int low, int high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

// Whether every pixel of `rect` lies on one of the monitors: what is left of
// it after each monitor's area is cut away must be nothing.
bool covered(const QRect &rect, const QVector<QRect> &areas)
{
    QVector<QRect> left{rect};
    for (const QRect &cut : areas) {
        QVector<QRect> rest;
        for (const QRect &piece : qAsConst(left)) {
            const QRect common = piece.intersected(cut);
            if (common.isEmpty()) {
                rest.append(piece);
                continue;
            }
            // Up to four pieces around the common part: above, below, and
            // left and right of it in its rows.
            if (piece.top() < common.top())
                rest.append(QRect(QPoint(piece.left(), piece.top()),
                                  QPoint(piece.right(), common.top() - 1)));
            if (common.bottom() < piece.bottom())
                rest.append(QRect(QPoint(piece.left(), common.bottom() + 1),
                                  QPoint(piece.right(), piece.bottom())));
            if (piece.left() < common.left())
                rest.append(QRect(QPoint(piece.left(), common.top()),
                                  QPoint(common.left() - 1, common.bottom())));
            if (common.right() < piece.right())
                rest.append(QRect(QPoint(common.right() + 1, common.top()),
                                  QPoint(piece.right(), common.bottom())));
        }
        left = rest;
    }
    return left.isEmpty();
}

} // namespace

ScreenArea screenFor(const ScreenLayout &layout, const QRect &rect)
{
    const QPoint centre = rect.center();
    const ScreenArea *nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const ScreenArea &screen : layout.screens) {
        const double distance = distanceSquared(screen.geometry, centre);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    return nearest ? *nearest : ScreenArea();
}

QRect defaultGeometry(const ScreenLayout &layout)
{
    ScreenArea primary;
    if (layout.primary >= 0 && layout.primary < layout.screens.size())
        primary = layout.screens.at(layout.primary);
    else if (!layout.screens.isEmpty())
        primary = layout.screens.first();
    const QRect &whole = primary.geometry;
    const QRect spot(whole.x() + whole.width() - 100, whole.y() + whole.height() - 100, gaugeWidth,
                     gaugeHeight);
    // A panel along the right or bottom edge would cover it there.
    return QRect(clampOnto(spot, dockEdges(primary)), spot.size());
}

QRect dockEdges(const ScreenArea &screen)
{
    const QRect &free = screen.available;
    if (free.isEmpty() || !screen.geometry.contains(free))
        return screen.geometry;
    return free;
}

Drop dropAt(const QRect &dropped, const QRect &screen)
{
    const int right = screen.x() + screen.width();
    Drop drop{Floating, dropped.topLeft()};
    if (drop.pos.y() <= screen.top()) {
        drop.side = TopEdge;
        drop.pos.setY(screen.top());
    }
    if (drop.pos.x() <= screen.left()) {
        drop.side = LeftEdge;
        drop.pos.setX(screen.left());
    } else if (drop.pos.x() >= right - gaugeWidth) {
        drop.side = RightEdge;
        drop.pos.setX(right - dropped.width());
    }
    return drop;
}

namespace {

// The size of the tab on `side`.
QSize tabSize(Side side)
{
    if (side == TopEdge)
        return QSize(gaugeHeight, tabThickness);
    return QSize(tabThickness, gaugeHeight);
}

// A window of `size` on the dock line of `side` among `edges`, along it where
// `current` is. Lines that are not known leave the corner or border on the
// edge where `current` has it.
QRect onEdge(Side side, const QRect &current, const QRect &edges, QSize size)
{
    QRect to(current.topLeft(), size);
    if (edges.isEmpty()) {
        if (side == RightEdge)
            to.moveRight(current.right());
        return to;
    }
    if (side == LeftEdge)
        to.moveLeft(edges.left());
    else if (side == TopEdge)
        to.moveTop(edges.top());
    else if (side == RightEdge)
        to.moveRight(edges.right());
    return to;
}

} // namespace

bool docked(Side side)
{
    return side == LeftEdge || side == TopEdge || side == RightEdge;
}

bool foldRects(Side side, const QRect &current, const QRect &edges, Fold *fold)
{
    if (!docked(side))
        return false;
    *fold = {current, onEdge(side, current, edges, tabSize(side))};
    return true;
}

bool unfoldRects(Side side, const QRect &current, const QRect &edges, Fold *fold)
{
    if (!docked(side))
        return false;
    *fold = {current, onEdge(side, current, edges, QSize(gaugeWidth, gaugeHeight))};
    return true;
}

QPoint popupPosition(QPoint gauge, QSize popup, const QRect &area, bool *above)
{
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    // Below only where the whole window fits under the gauge: one pushed up
    // into the area from there would cover the gauge.
    const int below = gauge.y() + popupBelow;
    const bool fitsBelow = bottom - below >= popup.height();
    const bool fitsAbove = gauge.y() - popupGapAbove - popup.height() >= area.top();
    *above = !fitsBelow && fitsAbove;
    if (fitsBelow || fitsAbove) {
        const int y = *above ? gauge.y() - popup.height() - popupGapAbove : below;
        return QPoint(into(gauge.x(), area.left(), right - popup.width()),
                      into(y, area.top(), bottom - popup.height()));
    }

    // A low monitor: beside the gauge, level with it.
    const int level = into(gauge.y(), area.top(), bottom - popup.height());
    const int rightOf = gauge.x() + gaugeWidth + popupGapBeside;
    if (rightOf >= area.left() && rightOf + popup.width() <= right)
        return QPoint(rightOf, level);
    const int leftOf = gauge.x() - popupGapBeside - popup.width();
    if (leftOf >= area.left() && leftOf + popup.width() <= right)
        return QPoint(leftOf, level);

    // A small one as well: into a corner of the area, the one that leaves
    // the most of the gauge in sight (the first of equal ones).
    const QRect seen(gauge, QSize(gaugeWidth, gaugeHeight));
    QPoint best;
    qint64 hidden = -1;
    for (const int y : {area.top(), bottom - popup.height()}) {
        for (const int x : {right - popup.width(), area.left()}) {
            const QPoint corner(into(x, area.left(), right - popup.width()),
                                into(y, area.top(), bottom - popup.height()));
            const QRect common = QRect(corner, popup).intersected(seen);
            const qint64 covered = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
            if (hidden < 0 || covered < hidden) {
                hidden = covered;
                best = corner;
            }
        }
    }
    return best;
}

Drop landAt(const ScreenLayout &layout, const QRect &dropped, QPoint pointer, const QMargins &frame)
{
    const QRect seen = dropped.marginsAdded(frame);
    QVector<QRect> free;
    for (const ScreenArea &screen : layout.screens)
        free.append(dockEdges(screen));
    if (covered(seen, free))
        return dropAt(dropped, dockEdges(screenFor(layout, seen)).marginsRemoved(frame));

    const QRect edges =
        dockEdges(screenFor(layout, QRect(pointer, QSize(1, 1)))).marginsRemoved(frame);
    Drop drop = dropAt(dropped, edges);
    if (!edges.isEmpty())
        drop.pos = clampOnto(QRect(drop.pos, dropped.size()), edges);
    return drop;
}

QPoint clampOnto(const QRect &geometry, const QRect &screen)
{
    return QPoint(
        into(geometry.x(), screen.left(), screen.x() + screen.width() - geometry.width()),
        into(geometry.y(), screen.top(), screen.y() + screen.height() - geometry.height()));
}

QPoint placeOnScreens(const ScreenLayout &layout, const QRect &geometry, Side side)
{
    if (layout.screens.isEmpty())
        return geometry.topLeft();

    if (docked(side)) {
        const QRect screen = dockEdges(screenFor(layout, geometry));
        QPoint place = clampOnto(geometry, screen);
        if (side == LeftEdge)
            place.setX(screen.left());
        else if (side == TopEdge)
            place.setY(screen.top());
        else
            place.setX(screen.x() + screen.width() - geometry.width());
        return place;
    }

    // A floating gauge keeps clear of the panels as a docked one does: the
    // free areas are what it may cover.
    QVector<QRect> free;
    for (const ScreenArea &screen : layout.screens)
        free.append(dockEdges(screen));
    if (covered(geometry, free))
        return geometry.topLeft();

    QPoint best = geometry.topLeft();
    double shortest = std::numeric_limits<double>::infinity();
    for (const QRect &area : qAsConst(free)) {
        const QPoint place = clampOnto(geometry, area);
        // In double, as in distanceSquared().
        const double dx = double(place.x()) - geometry.x();
        const double dy = double(place.y()) - geometry.y();
        const double distance = dx * dx + dy * dy;
        if (distance < shortest) {
            shortest = distance;
            best = place;
        }
    }
    return best;
}

Drop keptAt(Side asked, const QRect &reported, const QRect &edges)
{
    const auto flush = [&](Side side) {
        switch (side) {
        case LeftEdge:
            return reported.left() == edges.left();
        case TopEdge:
            return reported.top() == edges.top();
        case RightEdge:
            return reported.right() == edges.right();
        default:
            return false;
        }
    };
    Drop kept;
    kept.pos = reported.topLeft();
    if (flush(asked)) {
        kept.side = asked;
        return kept;
    }
    // The same order as a drop's: the sides before the top.
    for (Side side : {LeftEdge, RightEdge, TopEdge}) {
        if (flush(side)) {
            kept.side = side;
            return kept;
        }
    }
    return kept;
}

bool PlaceFollower::take(const QRect &reported, const QRect &believed)
{
    if (reported.isNull() || reported == believed) {
        last = QRect();
        return false;
    }
    if (reported != last) {
        last = reported;
        return false;
    }
    last = QRect();
    return true;
}
