#pragma once

// The words the state machines' scripts share: a point "X,Y" and a
// rectangle "X,Y/WxH". A word that is neither stops the test.

#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

namespace scriptwords {

inline QRect toRect(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(-?\\d+),(-?\\d+)/(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        qFatal("not a rectangle: %s", qPrintable(text));
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 m.captured(4).toInt());
}

inline QPoint toPoint(const QString &text)
{
    const QStringList xy = text.split(QLatin1Char(','));
    if (xy.size() != 2)
        qFatal("not a point: %s", qPrintable(text));
    return QPoint(xy[0].toInt(), xy[1].toInt());
}

} // namespace scriptwords
