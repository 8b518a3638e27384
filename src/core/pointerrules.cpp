#include "pointerrules.h"

bool pointerLeft(const PointerReport &report, const QRect &gauge)
{
    if (report.over == PointerReport::NoWindow || report.over == PointerReport::OffGauge)
        return true;
    if (report.over == PointerReport::OnGauge)
        return false;
    return !gauge.contains(report.pos);
}

bool leaveUncertain(const PointerReport &report, const QRect &gauge)
{
    return report.over == PointerReport::NoWindow && gauge.contains(report.pos);
}

bool onBarePart(const PointerReport &report, const QRect &gauge, const QVector<QRect> &shape)
{
    if (report.over != PointerReport::NoWindow || shape.isEmpty() || !gauge.contains(report.pos))
        return false;
    const QPoint local = report.pos - gauge.topLeft();
    for (const QRect &run : shape) {
        if (run.contains(local))
            return false;
    }
    return true;
}

Follow followPointer(const PointerReport &report, const QRect &gauge, bool folded)
{
    if (report.over == PointerReport::Unknown)
        return Follow::Stay;
    // Over no X window, with the place X last saw it inside the gauge: under
    // XWayland that is a pointer gone to a Wayland window as much as one
    // still on the gauge that the compositor has not handed back to X since
    // the window moved. Nothing is known: the gauge stays.
    if (leaveUncertain(report, gauge))
        return Follow::Stay;
    const bool gone = pointerLeft(report, gauge);
    if (folded)
        return gone ? Follow::Stay : Follow::Unfold;
    return gone ? Follow::Fold : Follow::Stay;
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
