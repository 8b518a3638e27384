/*
 * Turns a memory percentage into the gauge's look. The thresholds stand in memLevel alone, and the
 * texture and colour functions switch on its result, so ball and window change colour at the same
 * values.
 */
#include "theme.h"

MemLevel memLevel(int percent)
{
    if (percent > 79)
        return MemLevel::Red;
    if (percent >= 65)
        return MemLevel::Yellow;
    return MemLevel::Green;
}

QString textureFor(int percent)
{
    switch (memLevel(percent)) {
    case MemLevel::Red:
        return QStringLiteral(":/red.png");
    case MemLevel::Yellow:
        return QStringLiteral(":/yellow.png");
    case MemLevel::Green:
        break;
    }
    return QStringLiteral(":/green.png");
}

int textureRow(int percent)
{
    // Multiplied before dividing, because percent / 100 is 0 for anything from 0 to 99; 79 gives
    // 2370 / 100, cut to 23.
    return percent * 30 / 100;
}

QString themeColour(int percent)
{
    switch (memLevel(percent)) {
    case MemLevel::Red:
        return QStringLiteral("rgb(179, 10, 13)");
    case MemLevel::Yellow:
        return QStringLiteral("rgb(233, 119, 57)");
    case MemLevel::Green:
        break;
    }
    return QStringLiteral("rgb(50, 162, 106)");
}

QString themeStyleSheet(int percent)
{
    const QString colour = themeColour(percent);
    return QStringLiteral(
               "#monitorwindow{ background-color:%1; }                #pushButton{ color:%2; }")
        .arg(colour)
        .arg(colour);
}
