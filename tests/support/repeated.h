#pragma once

#include <QByteArray>
#include <QString>

// `piece` over and over, until the text is at least `size` long: hostile
// tool output of a given size (QByteArray or QString).
template <typename Text> Text repeated(const Text &piece, int size)
{
    Text text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

inline QByteArray repeated(const char *piece, int size)
{
    return repeated(QByteArray(piece), size);
}
