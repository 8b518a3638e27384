#include "storedstate.h"

#include <QDir>

#include "placement.h"

namespace {

QRect readGeometry(const QVariant &value, const QRect &fallback)
{
    if (value.userType() != QMetaType::QRect)
        return fallback;
    const QRect rect = value.toRect();
    // The gauge only ever has sizes between its tab and its full size. They
    // are taken from the corners in 64 bits: the store's reader builds a
    // rectangle from position and size and lets the far corner wrap, so the
    // corners can lie further apart than an int holds.
    const qint64 width = qint64(rect.right()) - rect.left() + 1;
    const qint64 height = qint64(rect.bottom()) - rect.top() + 1;
    if (width < tabThickness || height < tabThickness || width > gaugeWidth || height > gaugeHeight)
        return fallback;
    return rect;
}

Side readSide(const QVariant &value)
{
    // The INI store hands numbers back as text.
    bool ok = false;
    const int side = value.toString().trimmed().toInt(&ok);
    if (!ok || side < Floating || side > RightEdge)
        return Floating;
    return static_cast<Side>(side);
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

StoreHome storeHome(const QString &xdgConfigHome, const QString &home,
                    const QString &passwordHome)
{
    // An absolute path other than the root ("/", "//", "/./").
    const auto usable = [](const QString &dir) {
        return dir.startsWith(QLatin1Char('/')) && QDir::cleanPath(dir) != QLatin1String("/");
    };
    if (!xdgConfigHome.isEmpty() || usable(home))
        return {StoreHome::Toolkit, QString()};
    if (usable(passwordHome))
        return {StoreHome::Password, QDir::cleanPath(passwordHome) + QStringLiteral("/.config")};
    return {StoreHome::Nowhere, QString()};
}
