#include "placement.h"

Drop dropAt(const QRect &dropped, QSize desktop)
{
    Drop drop{Floating, dropped.topLeft()};
    if (drop.pos.y() <= 0) {
        drop.side = TopEdge;
        drop.pos.setY(0);
    }
    if (drop.pos.x() <= 0) {
        drop.side = LeftEdge;
        drop.pos.setX(0);
    } else if (drop.pos.x() >= desktop.width() - gaugeWidth) {
        drop.side = RightEdge;
        drop.pos.setX(desktop.width() - dropped.width());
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

// `current` resized to `size`, keeping the corner or border that lies on the
// edge it is docked to.
QRect anchored(Side side, const QRect &current, QSize size)
{
    QRect to(current.topLeft(), size);
    if (side == RightEdge)
        to.moveRight(current.right());
    return to;
}

bool docked(Side side)
{
    return side == LeftEdge || side == TopEdge || side == RightEdge;
}

} // namespace

bool foldRects(Side side, const QRect &current, Fold *fold)
{
    if (!docked(side))
        return false;
    *fold = {current, anchored(side, current, tabSize(side))};
    return true;
}

bool unfoldRects(Side side, const QRect &current, Fold *fold)
{
    if (!docked(side))
        return false;
    *fold = {current, anchored(side, current, QSize(gaugeWidth, gaugeHeight))};
    return true;
}

QPoint popupPosition(QPoint gauge, QSize popup, QSize desktop, bool *above)
{
    int x = gauge.x();
    if (x > desktop.width() - popup.width())
        x = desktop.width() - popup.width();
    else if (x < 0)
        x = 0;

    *above = desktop.height() - gauge.y() < popup.height();
    const int y = *above ? gauge.y() - popup.height() - popupGapAbove : gauge.y() + popupBelow;
    return QPoint(x, y);
}

QPoint clampOnto(const QRect &geometry, QSize desktop)
{
    int x = geometry.x();
    if (x < 0)
        x = 0;
    else if (x > desktop.width() - geometry.width())
        x = desktop.width() - geometry.width();

    int y = geometry.y();
    if (y < 0)
        y = 0;
    else if (y > desktop.height() - geometry.height())
        y = desktop.height() - geometry.height();
    return QPoint(x, y);
}
