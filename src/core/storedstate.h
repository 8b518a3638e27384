#pragma once

#include "placement.h"

#include <QRect>
#include <QVariant>

// The gauge's three stored values, as the gauge applies them.
struct StoredState
{
    QRect geometry;
    Side side = Floating;
    bool showall = true;
};

// The state to apply from the values read from the settings store, each of
// which may be missing (invalid) or hand-edited into something else. What the
// gauge itself stored comes back unchanged; a geometry that is no rectangle,
// smaller than a tab or larger than the full gauge, gives `fallback`; a side other than
// -1, 0, 1 or 2 gives -1; a showall that is no boolean gives true.
StoredState storedState(const QVariant &geometry, const QVariant &side, const QVariant &showall,
                        const QRect &fallback);
