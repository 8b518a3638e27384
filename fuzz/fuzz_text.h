#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Tool output as the program turns it into text: UTF-8, up to its first NUL.
inline QString toolText(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// Stops the run with the input that broke a rule, as a crash would.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            __builtin_trap();                                                                      \
    } while (0)
