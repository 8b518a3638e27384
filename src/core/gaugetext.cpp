/*
 * Words the ball's figure and builds the spoken description from that figure and the speeds.
 */
#include "gaugetext.h"

#include <QStringList>

QString memFigure(int percent, bool tried, bool sampled)
{
    if (tried && !sampled)
        return QStringLiteral("?");
    return QString::number(percent);
}

QString gaugeDescription(const QString &figure, const QString &up, const QString &down)
{
    QString memory = QStringLiteral("内存 ") + figure;
    // Matches the literal memFigure() returns; changing one alone would give "?%".
    if (figure != QLatin1String("?"))
        memory += QLatin1Char('%');
    QStringList parts{memory};
    for (const QString &speed : {up, down}) {
        if (!speed.isEmpty())
            parts.append(speed);
    }
    return parts.join(QStringLiteral("，"));
}
