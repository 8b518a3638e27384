/*
 * Sifts pids down to those `kill` may be given, turns its standard error into a list of refusals,
 * and orders and words such a list for the warning. The functions share no state: the KillRefusal
 * list carries everything from one to the next. No refusal made here has the reason Ended, so
 * entries with it come from the caller.
 */
#include "killpids.h"

#include "showntext.h"

#include <QRegularExpression>

#include <algorithm>

QStringList killablePids(const QStringList &pids)
{
    // The pattern is needed besides toInt(), which alone would take "+12" or " 12". Ten digits may
    // still overflow an int: "9999999999" matches, then fails in toInt().
    static const QRegularExpression decimal(QStringLiteral("\\A[1-9][0-9]{0,9}\\z"));
    QStringList killable;
    for (const QString &pid : pids) {
        bool ok = false;
        if (decimal.match(pid).hasMatch() && pid.toInt(&ok) > 0 && ok)
            killable.append(pid);
    }
    return killable;
}

QVector<KillRefusal> killRefusals(const QStringList &pids, const QString &errors, bool ran)
{
    QVector<KillRefusal> refusals;
    if (!ran) {
        for (const QString &pid : pids)
            refusals.append({pid, KillFailure::KillNotRun, QString()});
        return refusals;
    }

    // From "kill: (10203): Operation not permitted" this captures "10203" and "Operation not
    // permitted", less trailing blanks.
    static const QRegularExpression line(QStringLiteral("\\((\\d+)\\): *([^\\n]*?)\\s*$"),
                                         QRegularExpression::MultilineOption);
    QMap<QString, QString> said; // pid -> kill's reason
    QRegularExpressionMatchIterator it = line.globalMatch(errors);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The first reason given for a pid stands.
        if (!said.contains(match.captured(1)))
            said.insert(match.captured(1), match.captured(2));
    }

    for (const QString &pid : pids) {
        if (!said.contains(pid))
            continue;
        const QString reason = said.take(pid); // a pid given twice is listed once
        KillRefusal refusal{pid, KillFailure::Other, reason};
        // Only the English wording is recognised; a translated reason stays Other and keeps its
        // text.
        if (reason == QLatin1String("Operation not permitted"))
            refusal.why = KillFailure::NotPermitted;
        else if (reason == QLatin1String("No such process"))
            refusal.why = KillFailure::NoSuchProcess;
        refusals.append(refusal);
    }
    return refusals;
}

QString killRefusalText(const QVector<KillRefusal> &refusals, const QMap<QString, QString> &names)
{
    QStringList lines{QStringLiteral("以下进程没有被杀死：")};
    for (const KillRefusal &refusal : refusals) {
        QString why;
        switch (refusal.why) {
        case KillFailure::NotPermitted:
            why = QStringLiteral("没有权限");
            break;
        case KillFailure::NoSuchProcess:
            why = QStringLiteral("进程不存在");
            break;
        case KillFailure::Ended:
            why = QStringLiteral("进程已经结束");
            break;
        case KillFailure::KillNotRun:
            why = QStringLiteral("kill 命令没有运行完");
            break;
        case KillFailure::Other:
            why = visibleText(refusal.text);
            break;
        }
        // A pid missing from `names` gives an empty name, and the line then shows the pid alone.
        const QString name = visibleText(names.value(refusal.pid));
        const QString who = name.isEmpty() ? QStringLiteral("进程 %1").arg(refusal.pid)
                                           : QStringLiteral("%1（%2）").arg(name, refusal.pid);
        // One arg() call fills both places, so a "%2" within a process name is not replaced by the
        // reason.
        lines.append(QStringLiteral("%1：%2").arg(who, why));
    }
    return lines.join(QLatin1Char('\n'));
}

QVector<KillRefusal> inTickOrder(QVector<KillRefusal> refusals, const QStringList &ticked)
{
    const auto place = [&ticked](const KillRefusal &refusal) {
        const int at = ticked.indexOf(refusal.pid);
        // With 7 and 9 ticked, 9 ranks 1 and an unticked 12 ranks 2, past the end.
        return at < 0 ? ticked.size() : at;
    };
    // Stable, so refusals of equal rank, such as several unticked pids, keep their given order.
    std::stable_sort(refusals.begin(), refusals.end(),
                     [&place](const KillRefusal &a, const KillRefusal &b) {
                         return place(a) < place(b);
                     });
    return refusals;
}
