/*
 * Remembers which tools are failing and reports changes. record compares each outcome with the
 * failing map and returns an English message when a tool starts failing or recovers, while toolTip
 * lists the map's present content with Chinese reasons. A tool is in the map exactly while its
 * last recorded run failed.
 */
#include "toolfaults.h"

#include <QStringList>

namespace {

QString reason(ToolFault fault)
{
    switch (fault) {
    case ToolFault::NotFound:
        return QStringLiteral("not found on PATH");
    case ToolFault::NotExecutable:
        return QStringLiteral("not executable");
    case ToolFault::CannotStart:
        return QStringLiteral("could not be started");
    case ToolFault::TimedOut:
        return QStringLiteral("did not finish within its wait");
    case ToolFault::None:
        break;
    }
    return QString();
}

QString shownReason(ToolFault fault)
{
    switch (fault) {
    case ToolFault::NotFound:
        return QStringLiteral("找不到");
    case ToolFault::NotExecutable:
        return QStringLiteral("不可执行");
    case ToolFault::CannotStart:
        return QStringLiteral("无法启动");
    case ToolFault::TimedOut:
        return QStringLiteral("超时未结束");
    case ToolFault::None:
        break;
    }
    return QString();
}

} // namespace

QString ToolFaults::record(const QString &tool, ToolFault fault)
{
    // Read before the map changes: after the insert below, contains would be true even for a first
    // failure, and its warning would be lost.
    const bool failed = failing.contains(tool);
    if (fault == ToolFault::None) {
        if (!failed)
            return QString();
        failing.remove(tool);
        return tool + QStringLiteral(" works again");
    }
    // A tool that keeps failing may fail another way: the tooltip follows,
    // the log has already said it fails.
    failing.insert(tool, fault);
    if (failed)
        return QString();
    return QStringLiteral("cannot run ") + tool + QStringLiteral(": ") + reason(fault);
}

QString ToolFaults::toolTip() const
{
    QStringList lines;
    // The two-argument arg fills both places in one pass, so a "%2" inside a tool's name stays as
    // it is.
    for (auto it = failing.cbegin(); it != failing.cend(); ++it)
        lines.append(QStringLiteral("无法运行 %1（%2）").arg(it.key(), shownReason(it.value())));
    return lines.join(QLatin1Char('\n'));
}
