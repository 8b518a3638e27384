#pragma once

#include "tooltext.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as the program turns a tool's output into text.
inline QString toolText(const uint8_t *data, size_t size)
{
    return outputText(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size)));
}

// Stops the run with the input that broke a rule, as a crash would.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            __builtin_trap();                                                                      \
    } while (0)
