#pragma once

#include <QObject>
#include <QRect>
#include <QVector>

class QWindow;

// Whether a compositing manager runs on the display: only then does the
// desktop show through what a window leaves translucent. Without one (no
// owner of the _NET_WM_CM_S<screen> selection) those pixels are black.
class Compositor : public QObject
{
    Q_OBJECT

public:
    explicit Compositor(QObject *parent = nullptr);

    virtual bool active() const;

signals:
    // A compositing manager started or stopped.
    void changed(bool active);
};

// Cuts the X window of `window` to `runs`, in its device pixels: what lies
// outside them is not drawn, and the desktop shows there. Set in device
// pixels, so a scaled window keeps its antialiased edge's outer half-pixel
// rows. False, and nothing done, off X or before the window exists.
bool cutWindow(QWindow *window, const QVector<QRect> &runs);

// Undoes cutWindow(): the whole rectangle of the window is drawn again.
bool uncutWindow(QWindow *window);
