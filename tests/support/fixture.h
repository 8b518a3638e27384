#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

// The bytes of tests/fixtures/`path` ("net/machine.txt"), output captured on
// a real machine (see fixtures/README.md). A fixture that cannot be read ends
// the test at once: an empty text would pass for output that holds nothing.
inline QByteArray fixtureBytes(const QString &path)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read fixture %s\n", qPrintable(file.fileName()));
        std::abort();
    }
    return file.readAll();
}

// The same fixture as text.
inline QString fixture(const QString &path)
{
    return QString::fromUtf8(fixtureBytes(path));
}
