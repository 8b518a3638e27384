#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Text from outside the program (a process's name or command line, a tool's
// words) as the user is shown it: its own characters, none hidden, none
// moved about, and nothing read as markup.

// `text` with every character that would not show as itself written as a
// visible escape: the controls (C0, DEL and C1, tab and newline among them)
// as \xHH; the invisible format characters (right-to-left and left-to-right
// marks, embeddings, overrides and isolates, zero-width spaces and joiners,
// the byte order mark, tag characters, soft hyphens), the line and paragraph
// separators and lone surrogates as \uHHHH, or \UHHHHHHHH beyond the first
// plane. None of these can then reverse, hide or break what follows it.
QString visibleText(const QString &text);

// How wide a text is drawn, in pixels (or any unit, so long as it is the
// one the widest line is given in).
using TextWidth = std::function<int(const QString &)>;

// `text`, made visible, in lines no wider than `widest`: each broken at the
// last space that fits (the space itself goes) or, in a word too long for a
// line, after the last character that fits. Past `maxLines` lines the rest
// is cut, and the last line kept ends in "…". Empty text gives no lines.
QStringList wrappedLines(const QString &text, int widest, int maxLines, const TextWidth &width);

// Rich text that Qt shows as exactly `lines`, one under the other, laid out
// left to right whatever script they are in: every character markup would
// read is escaped, and no line is wrapped again or has its spaces folded.
QString plainRichText(const QStringList &lines);

// How wide a line of a tooltip may be on a screen `screenWidth` pixels
// wide, in a font whose characters are `averageChar` pixels wide on
// average: about 80 characters, and well within the screen.
int toolTipLineWidth(int screenWidth, int averageChar);
