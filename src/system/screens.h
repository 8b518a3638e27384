#pragma once

#include <QSize>

// Width and height of the whole desktop, as the desktop widget reports them.
QSize desktopSize();
