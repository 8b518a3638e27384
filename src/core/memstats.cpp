#include "memstats.h"

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A field that is nothing but digits, however many.
bool allDigits(const QStringRef &field)
{
    if (field.isEmpty())
        return false;
    for (const QChar c : field) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

} // namespace

int memPercentFromFree(const QString &text)
{
    // procps-ng prints, in MiB:
    //
    //                total        used        free      shared  buff/cache   available
    //   Mem:         24105         385       22713          12        1251       23719
    //   Swap:            0           0           0
    //
    // The figures are the rest of the line from the first digit that is not
    // the last character of its line; fields are parted by runs of spaces.
    // Field 0 is the total, field 5 what is available. Only those six fields
    // are read: a line of a million figures costs what a short one does.
    const int size = text.size();
    int start = 0;
    while (start < size
           && !(isDigit(text.at(start)) && start + 1 < size
                && text.at(start + 1) != QLatin1Char('\n')))
        ++start;
    if (start == size)
        return 0;

    QStringRef fields[6];
    int at = start;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            // Another field only past a run of spaces; the line may end here.
            if (at == size || text.at(at) != QLatin1Char(' '))
                return 0;
            while (at < size && text.at(at) == QLatin1Char(' '))
                ++at;
        }
        const int begin = at;
        while (at < size && text.at(at) != QLatin1Char(' ') && text.at(at) != QLatin1Char('\n'))
            ++at;
        fields[i] = text.midRef(begin, at - begin);
    }

    // procps before 3.3.10 has no "available" column: its sixth figure is
    // what the page cache holds, and what is free for programs is the second
    // figure of the line that leaves buffers and cache out, whatever the
    // language calls it:
    //
    //                total       used       free     shared    buffers     cached
    //   Mem:         15298       8184       7114          0        201       1250
    //   -/+ buffers/cache:       6732       8566
    QStringRef oldFree;
    const int oldLine = text.indexOf(QLatin1String("\n-/+"), at);
    if (oldLine >= 0) {
        // Past the label, two fields: used, then free.
        int from = oldLine + 4;
        while (from < size && text.at(from) != QLatin1Char(':')
               && text.at(from) != QLatin1Char('\n'))
            ++from;
        for (int i = 0; i < 2 && from < size && text.at(from) != QLatin1Char('\n'); ++i) {
            ++from;
            while (from < size && text.at(from) == QLatin1Char(' '))
                ++from;
            const int begin = from;
            while (from < size && text.at(from) != QLatin1Char(' ')
                   && text.at(from) != QLatin1Char('\n'))
                ++from;
            if (i == 1 && from > begin)
                oldFree = text.midRef(begin, from - begin);
        }
    }

    bool ok = false;
    const qint64 total = fields[0].toLongLong(&ok);
    if (!ok || total <= 0)
        return 0;
    // A figure that is not a number reads as 0; one outside 0..total cannot
    // be right and is held to that range, so the result stays 0-100. A run
    // of digits too long for 64 bits is still a number above the total.
    const QStringRef &availableField = oldFree.isNull() ? fields[5] : oldFree;
    const qint64 read = availableField.toLongLong(&ok);
    const qint64 available =
        !ok && allDigits(availableField) ? total : qBound<qint64>(0, read, total);

    // available <= total, so the quotient fits; the product may not.
    const qint64 freePerMille =
        static_cast<qint64>(static_cast<__int128>(available) * 1000 / total);
    const qint64 used = 1000 - freePerMille;
    return static_cast<int>(used / 10 + (used % 10 > 4 ? 1 : 0));
}
