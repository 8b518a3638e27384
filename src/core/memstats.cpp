#include "memstats.h"

#include <QRegularExpression>
#include <QStringList>

int memPercentFromFree(const QString &text)
{
    // procps-ng prints, in MiB:
    //
    //                total        used        free      shared  buff/cache   available
    //   Mem:         24105         385       22713          12        1251       23719
    //   Swap:            0           0           0
    //
    // The first run of figures is the memory line without its label; field 0
    // is the total, field 5 what is available.
    static const QRegularExpression figures(QStringLiteral("\\d+.+"));
    static const QRegularExpression spaces(QStringLiteral(" +"));

    // References into the line, not copies: a line of a million figures
    // would otherwise cost a million strings to read two of them.
    const QString line = figures.match(text).captured(0);
    const QVector<QStringRef> fields = line.splitRef(spaces);
    if (fields.size() < 6)
        return 0;
    bool ok = false;
    const qint64 total = fields.at(0).toLongLong(&ok);
    if (!ok || total <= 0)
        return 0;
    // A figure that is not a number reads as 0; one outside 0..total cannot
    // be right and is held to that range, so the result stays 0-100. A run
    // of digits too long for 64 bits is still a number above the total.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QStringRef &availableField = fields.at(5);
    const qint64 read = availableField.toLongLong(&ok);
    const qint64 available =
        !ok && digits.match(availableField).hasMatch() ? total : qBound<qint64>(0, read, total);

    // available <= total, so the quotient fits; the product may not.
    const qint64 freePerMille =
        static_cast<qint64>(static_cast<__int128>(available) * 1000 / total);
    const qint64 used = 1000 - freePerMille;
    return static_cast<int>(used / 10 + (used % 10 > 4 ? 1 : 0));
}
