#include "pointerrules.h"

bool pointerLeft(const PointerReport &report, const QRect &gauge)
{
    if (report.over == PointerReport::NoWindow)
        return true;
    return !gauge.contains(report.pos);
}

bool pressClosesPopup(int button, QPoint pos, const QVector<QRect> &own)
{
    // X numbers the buttons 1 left, 2 middle, 3 right; 4 to 7 are the wheel.
    if (button < 1 || button > 3)
        return false;
    for (const QRect &window : own) {
        if (window.contains(pos))
            return false;
    }
    return true;
}
