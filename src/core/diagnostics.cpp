/*
 * Builds the text of the debug lines and returns it; nothing here logs or keeps state, so callers
 * send the result to the log themselves. Fixed wording is filled in with numbered placeholders,
 * while kill commands, their output and pid lists go through a debug stream for its quoting.
 */
#include "diagnostics.h"

#include <QDebug>

Q_LOGGING_CATEGORY(lcFerrowisp, "ferrowisp")

namespace {

// `value` as the debug stream writes it (strings quoted, lists in brackets).
template <typename Value> QString streamed(const Value &value)
{
    QString text;
    // Without nospace() the stream would add a space after the value, which would end up in the
    // returned text.
    QDebug(&text).nospace() << value;
    return text;
}

} // namespace

QString releasedLine(QPoint pos)
{
    return QStringLiteral("%1 %2").arg(pos.x()).arg(pos.y());
}

namespace {

// A window's name in the lines of its surface: "-" for one without a name.
QString surfaceName(const QString &window)
{
    // The dash keeps a word in the name's position, so an unnamed window does not leave two spaces
    // in a row.
    return window.isEmpty() ? QStringLiteral("-") : window;
}

} // namespace

QString waylandSurfaceLine(const QString &window, const QRect &place, const QString &output)
{
    return QStringLiteral("layer surface %1 at %2,%3 %4x%5 on %6")
        .arg(surfaceName(window))
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .arg(output);
}

QString waylandSurfaceGoneLine(const QString &window)
{
    return QStringLiteral("layer surface %1 gone").arg(surfaceName(window));
}

QString waylandKeyboardLine(const QString &window)
{
    return QStringLiteral("layer surface %1 has the keyboard").arg(surfaceName(window));
}

QString shapeLine(bool cut)
{
    return cut ? QStringLiteral("window shaped true") : QStringLiteral("window shaped false");
}

QString animationLine(bool showall)
{
    return showall ? QStringLiteral("animationfinished true")
                   : QStringLiteral("animationfinished false");
}

QString popupAboveLine(int y)
{
    return QStringLiteral("no room below the gauge: process window above it at y %1").arg(y);
}

QString killedLine(const QStringList &pids)
{
    const QString command = QStringLiteral("kill ") + pids.join(QLatin1Char(' '));
    // For pids 12 and 34 this gives "kill 12 34" in quotes, then 2 and, after two spaces, the
    // closing words.
    return streamed(command) + QStringLiteral(" %1  program killed.").arg(pids.size());
}

QString killOutputLine(const QByteArray &output)
{
    // Line breaks in the output come out as escapes, so several lines of it stay on one.
    return streamed(output);
}

QString killListLine(const QStringList &pids)
{
    QString text;
    QDebug(&text) << pids;
    // The stream is left in its spacing mode here, so the space it adds after the list is trimmed
    // off; an empty list gives ().
    return text.trimmed();
}
