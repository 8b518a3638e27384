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

// Where the settings store's folder is to be found.
struct StoreHome
{
    enum Kind {
        Toolkit,  // where the toolkit puts it: $XDG_CONFIG_HOME, or $HOME/.config
        Password, // `config`, under the home the password database gives
        Nowhere,  // no home at all: nothing is stored
    };
    Kind kind = Toolkit;
    QString config; // for Password: the folder that takes the place of ~/.config
};

// Where the store goes, from $XDG_CONFIG_HOME, $HOME and the home of the
// user in the password database. Without the first two the toolkit would
// take the filesystem's root for the home and store into /.config: the
// password database's home is used instead, unless it is none, relative or
// the root itself, and then nothing is stored. A $HOME of "/" counts as none.
StoreHome storeHome(const QString &xdgConfigHome, const QString &home,
                    const QString &passwordHome);
