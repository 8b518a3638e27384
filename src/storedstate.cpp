#include "storedstate.h"

#include "placement.h"

namespace {

QRect readGeometry(const QVariant &value, const QRect &fallback)
{
    if (value.userType() != QMetaType::QRect)
        return fallback;
    const QRect rect = value.toRect();
    // The gauge only ever has sizes between its tab and its full size.
    if (rect.width() < tabThickness || rect.height() < tabThickness
        || rect.width() > gaugeWidth || rect.height() > gaugeHeight)
        return fallback;
    return rect;
}

int readSide(const QVariant &value)
{
    // The INI store hands numbers back as text.
    bool ok = false;
    const int side = value.toString().trimmed().toInt(&ok);
    if (!ok || side < Floating || side > RightEdge)
        return Floating;
    return side;
}

bool readShowall(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    // ... and booleans as "true" or "false".
    const QString text = value.toString().trimmed();
    if (text == QLatin1String("false"))
        return false;
    return true;
}

} // namespace

StoredState storedState(const QVariant &geometry, const QVariant &side, const QVariant &showall,
                        const QRect &fallback)
{
    StoredState state;
    state.geometry = readGeometry(geometry, fallback);
    state.side = side.isValid() ? readSide(side) : Floating;
    state.showall = showall.isValid() ? readShowall(showall) : true;
    return state;
}
