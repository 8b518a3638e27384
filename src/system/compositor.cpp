#include "compositor.h"

#include <KWindowSystem>
#include <KX11Extras>

Compositor::Compositor(QObject *parent)
    : QObject(parent)
{
    // Watched on the toolkit's own X connection: the selection's owner
    // changing is a signal, nothing is polled.
    if (KWindowSystem::isPlatformX11())
        connect(KX11Extras::self(), &KX11Extras::compositingChanged, this, &Compositor::changed);
}

bool Compositor::active() const
{
    // Off X the platform composites every window (Wayland always does).
    return !KWindowSystem::isPlatformX11() || KX11Extras::compositingActive();
}
