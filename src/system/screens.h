#pragma once

#include "outputplace.h"
#include "placement.h"

#include <QObject>
#include <QSize>

class QScreen;
class QTimer;

// Width and height of the whole desktop: the box around every monitor's
// area, in logical pixels.
QSize desktopSize();

// The monitors as the toolkit sees them now, in logical pixels.
ScreenLayout screenLayout();

// The monitors by name ("HDMI-A-1"), the primary first, in logical pixels.
QVector<NamedOutput> namedOutputs();

// Says, once the toolkit has taken it in, that the monitors changed: one was
// added or removed, the primary changed, or one changed its area or the part
// of it that panels leave free. Several changes at once (a new mode moves and
// resizes in one go) give one signal.
class ScreenWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ScreenWatcher(QObject *parent = nullptr);

signals:
    void changed();

private:
    void watch(QScreen *screen);

    QTimer *settle;
};
