#pragma once

// Event scripts for the dock state machine: one line per event as a desktop
// sends it, and after "=>" what the gauge is to do about it.
//
//   start right tab 1006,300/18x32 [screen 1024x768] [avail x,y/wxh]
//   @450 asked none 1010,310 => animate 938,300/86x32 > 1006,300/18x32
//   expect right tab 1006,300/18x32
//
// Events (each may begin with @MS, the time; each word after the event is
// one of its details):
//   press X,Y on X,Y [right]      a button on the gauge: where, and where on it
//   move X,Y | release X,Y        with the left button held
//   enter [outside] | leave OVER X,Y | asked OVER X,Y | end | paint
//   tick OVER X,Y                 OVER: none, some, unknown
//   placeasked
//   screens WxH | manager NAME (another took over) | mapping NAME (about to show)
// Details: at RECT (the window as drawn now), window RECT (where the window
// system has what the gauge draws), border N, frame L,T,R,B (how far what is
// seen of the window reaches beyond the place asked for), held (a button is
// down), popup (the process window is open).
// Commands: animate RECT > RECT, place RECT, store, ask MS, cancel,
// askplace MS, click, dragged, finish, type NAME. Log lines are left out.

#include "dockstate.h"
#include "scriptwords.h"

#include <QRegularExpression>
#include <QStringList>

namespace dockscript {

inline QString rect(const QRect &r)
{
    return QStringLiteral("%1,%2/%3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

using scriptwords::toPoint;
using scriptwords::toRect;

inline QSize toSize(const QString &text)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    if (wh.size() != 2)
        qFatal("not a size: %s", qPrintable(text));
    return QSize(wh[0].toInt(), wh[1].toInt());
}

inline Side toSide(const QString &text)
{
    if (text == QLatin1String("left"))
        return LeftEdge;
    if (text == QLatin1String("top"))
        return TopEdge;
    if (text == QLatin1String("right"))
        return RightEdge;
    if (text == QLatin1String("floating"))
        return Floating;
    qFatal("not a side: %s", qPrintable(text));
    return Floating;
}

inline QString sideName(Side side)
{
    switch (side) {
    case LeftEdge:
        return QStringLiteral("left");
    case TopEdge:
        return QStringLiteral("top");
    case RightEdge:
        return QStringLiteral("right");
    case Floating:
        break;
    }
    return QStringLiteral("floating");
}

inline PointerReport::Over toOver(const QString &text)
{
    if (text == QLatin1String("none"))
        return PointerReport::NoWindow;
    if (text == QLatin1String("some"))
        return PointerReport::SomeWindow;
    if (text == QLatin1String("unknown"))
        return PointerReport::Unknown;
    if (text == QLatin1String("on"))
        return PointerReport::OnGauge;
    if (text == QLatin1String("off"))
        return PointerReport::OffGauge;
    qFatal("not a pointer report: %s", qPrintable(text));
    return PointerReport::Unknown;
}

// The commands as a script writes them; log lines left out.
inline QString commands(const QVector<DockCommand> &list)
{
    QStringList out;
    for (const DockCommand &c : list) {
        switch (c.kind) {
        case DockCommand::Animate:
            out << QStringLiteral("animate %1 > %2").arg(rect(c.rect), rect(c.to));
            break;
        case DockCommand::Place:
            out << QStringLiteral("place %1").arg(rect(c.rect));
            break;
        case DockCommand::Store:
            out << QStringLiteral("store");
            break;
        case DockCommand::AskAgain:
            out << QStringLiteral("ask %1").arg(c.ms);
            break;
        case DockCommand::CancelAsk:
            out << QStringLiteral("cancel");
            break;
        case DockCommand::AskPlace:
            out << QStringLiteral("askplace %1").arg(c.ms);
            break;
        case DockCommand::Clicked:
            out << QStringLiteral("click");
            break;
        case DockCommand::Dragged:
            out << QStringLiteral("dragged");
            break;
        case DockCommand::FinishAnimation:
            out << QStringLiteral("finish");
            break;
        case DockCommand::ChooseWindowType:
            out << QStringLiteral("type %1").arg(c.text);
            break;
        case DockCommand::Log:
            break;
        }
    }
    return out.join(QStringLiteral("; "));
}

// One line of a script taken apart.
struct Line
{
    qint64 at = -1; // -1: no time given
    QString event;
    QStringList words;    // what follows the event, before "=>"
    QString expected;     // after "=>", trimmed
    bool expects = false; // the line has "=>"
};

inline Line split(const QString &text)
{
    Line line;
    QString head = text;
    const int arrow = text.indexOf(QStringLiteral("=>"));
    if (arrow >= 0) {
        line.expects = true;
        line.expected = text.mid(arrow + 2).trimmed();
        head = text.left(arrow);
    }
    QStringList words = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.first().startsWith(QLatin1Char('@')))
        line.at = words.takeFirst().mid(1).toLongLong();
    if (words.isEmpty())
        qFatal("empty script line: %s", qPrintable(text));
    line.event = words.takeFirst();
    line.words = words;
    return line;
}

// The value after `key` in `words`, or empty.
inline QString after(const QStringList &words, const QString &key)
{
    const int i = words.indexOf(key);
    return i >= 0 && i + 1 < words.size() ? words[i + 1] : QString();
}

inline ScreenLayout screen(const QSize &size, const QString &avail = QString())
{
    const QRect whole(QPoint(0, 0), size);
    return {{{whole, avail.isEmpty() ? whole : toRect(avail)}}, 0};
}

// The state a "start" line describes.
inline DockState start(const Line &line)
{
    if (line.event != QLatin1String("start") || line.words.size() < 3)
        qFatal("a script begins with: start SIDE whole|tab RECT");
    const QString size = after(line.words, QStringLiteral("screen"));
    const ScreenLayout screens = screen(size.isEmpty() ? QSize(1024, 768) : toSize(size),
                                        after(line.words, QStringLiteral("avail")));
    return initialDock(toRect(line.words[2]), toSide(line.words[0]),
                       line.words[1] == QLatin1String("whole"), screens)
        .state;
}

inline QString describe(const DockState &state)
{
    return QStringLiteral("%1 %2 %3%4")
        .arg(sideName(state.side), state.showall ? QStringLiteral("whole") : QStringLiteral("tab"),
             rect(state.place), state.moving ? QStringLiteral(" moving") : QString());
}

} // namespace dockscript
