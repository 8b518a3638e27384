#pragma once

#include <QObject>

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
