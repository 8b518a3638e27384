#include "showntext.h"

#include <QChar>

namespace {

QString hex(uint code, int digits)
{
    return QStringLiteral("%1").arg(code, digits, 16, QLatin1Char('0')).toUpper();
}

// Shown as an escape rather than as itself.
bool invisible(uint code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Whether a line may end before text[at]: not inside a surrogate pair, and
// not between a character and the marks that combine with it.
bool breakableBefore(const QString &text, int at)
{
    if (at <= 0 || at >= text.size())
        return true;
    const QChar c = text.at(at);
    if (c.isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return false;
    return !c.isMark();
}

// Where the line that begins at `start` of `text` ends, at most `length`
// characters on: not inside a pair of surrogates nor before a combining
// mark, and at least one character on, so that every line moves on.
int lineEnd(const QString &text, int start, int length)
{
    int end = start + length;
    while (end > start + 1 && !breakableBefore(text, end))
        --end;
    return end;
}

// How many characters from `start` of `text` fit within `widest`, at least
// one. Widths grow with the text, so the search halves the range each time.
int fitting(const QString &text, int start, int widest, const TextWidth &width)
{
    // No line holds more characters than pixels: this bounds what is measured.
    int low = 1;
    int high = qMin(text.size() - start, qMax(widest, 1));
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (width(text.mid(start, mid)) <= widest)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

} // namespace

QString visibleText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        uint code = text.at(i).unicode();
        int units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (!invisible(code))
            shown += text.midRef(i, units);
        else if (code < 0x100 && QChar::category(code) == QChar::Other_Control)
            shown += QStringLiteral("\\x") + hex(code, 2);
        else if (code <= 0xFFFF)
            shown += QStringLiteral("\\u") + hex(code, 4);
        else
            shown += QStringLiteral("\\U") + hex(code, 8);
        i += units - 1;
    }
    return shown;
}

QStringList wrappedLines(const QString &text, int widest, int maxLines, const TextWidth &width)
{
    const QString shown = visibleText(text);
    QStringList lines;
    int start = 0;
    while (start < shown.size() && lines.size() < maxLines) {
        const int fits = fitting(shown, start, widest, width);
        if (start + fits == shown.size()) {
            lines.append(shown.mid(start));
            start = shown.size();
            break;
        }
        // A space right after the last character that fits ends the line
        // as well as one before it.
        const int space = shown.lastIndexOf(QLatin1Char(' '), start + fits);
        if (space > start) {
            lines.append(shown.mid(start, space - start));
            start = space + 1;
        } else {
            const int end = lineEnd(shown, start, fits);
            lines.append(shown.mid(start, end - start));
            start = end;
        }
    }
    if (start < shown.size() && !lines.isEmpty()) {
        const QString ellipsis(QChar(0x2026));
        QString &last = lines.last();
        while (!last.isEmpty() && width(last + ellipsis) > widest) {
            int cut = last.size() - 1;
            while (cut > 0 && !breakableBefore(last, cut))
                --cut;
            last.truncate(cut);
        }
        last += ellipsis;
    }
    return lines;
}

QString plainRichText(const QStringList &lines)
{
    QStringList escaped;
    escaped.reserve(lines.size());
    for (const QString &line : lines)
        escaped.append(line.toHtmlEscaped());
    return QStringLiteral("<p dir=\"ltr\" style=\"white-space:pre\">")
           + escaped.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

int toolTipLineWidth(int screenWidth, int averageChar)
{
    // Three quarters of the screen leave room for the tooltip's margins.
    return qMin(screenWidth * 3 / 4, 80 * qMax(averageChar, 1));
}
