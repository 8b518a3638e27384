#pragma once

#include <QRect>
#include <QVariant>

// The gauge's three stored values, as the gauge applies them.
struct StoredState
{
    QRect geometry;
    int side = -1;
    bool showall = true;
};

// The state to apply from the values read from the settings store, each of
// which may be missing (invalid) or hand-edited into something else. What the
// gauge itself stored comes back unchanged; a geometry that is no rectangle,
// smaller than a tab or larger than the full gauge, gives `fallback`; a side other than
// -1, 0, 1 or 2 gives -1; a showall that is no boolean gives true.
StoredState storedState(const QVariant &geometry, const QVariant &side, const QVariant &showall,
                        const QRect &fallback);

// The gauge stores a rectangle, a number and a boolean, all as text. A store
// holding a binary value ("@Variant(...)") was written by something else, and
// the toolkit's reader trusts the lengths inside such a value: one claiming
// two billion entries ends the program at every start. Such a store is moved
// aside to `path` + ".unreadable", kept for the user, and the gauge starts
// from its defaults. Returns false when such a store is still in place (it
// could not be moved): it must then be neither read nor written.
bool storeUsable(const QString &path);
