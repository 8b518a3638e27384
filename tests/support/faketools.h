#pragma once

#include "procfs.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

// Writes a script, executable unless told otherwise, replacing whatever
// stood at `path`.
inline bool writeScript(const QString &path, const QByteArray &text, bool executable = true)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text);
    file.close();
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    if (executable)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeOther;
    return file.setPermissions(permissions);
}

// Every fake tool in the tests names the directory it lives in "$dir": here
// a shell variable its script sets, in tests whose fakes run without
// dirname on PATH (tst_samplers, tst_toolrun) the text put in its place when
// the script is written.

// Hostile tools for one test case: bash scripts in a temporary directory put
// first on PATH. Every fake exports a marker of its case, which whatever it
// starts inherits, so that all of them can be found in /proc afterwards.
// Call init() from the test's init() and cleanup() from its cleanup().
class FakeTools
{
public:
    void init()
    {
        restorePath();
        marker = "FERROWISP_FAKE=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        bin = std::make_unique<QTemporaryDir>();
        QVERIFY(bin->isValid());
    }

    // Whatever a case left running would show here, and then in the next
    // case. Killed processes take a moment to go, longer on a busy machine;
    // one left running would stay for the whole wait.
    void cleanup()
    {
        restorePath();
        QTRY_COMPARE_WITH_TIMEOUT(running(), 0, 10000);
        bin.reset();
    }

    // A fake `name` running `body`, in which $dir is the fakes' directory.
    void writeFake(const QString &name, const QByteArray &body)
    {
        QVERIFY(writeScript(filePath(name), "#!/bin/bash\nexport " + marker
                                                + "\ndir=\"$(dirname \"$0\")\"\n" + body));
        qputenv("PATH", QFile::encodeName(bin->path()) + ':' + realPath);
    }

    // A fake `name` that prints `bytes` exactly, whatever they hold.
    void writeOutput(const QString &name, const QByteArray &bytes)
    {
        QFile out(filePath(name + QStringLiteral(".out")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
        out.close();
        writeFake(name, "exec cat \"$dir/" + name.toUtf8() + ".out\"\n");
    }

    // The PATH this test started with: the real tools again.
    void restorePath() const { qputenv("PATH", realPath); }
    // Only the fakes' directory on PATH: a tool with no fake is missing.
    void onlyFakesOnPath() const { qputenv("PATH", QFile::encodeName(bin->path())); }

    QString filePath(const QString &name) const { return bin->filePath(name); }
    // Processes still running that a fake of this case started.
    int running() const { return aliveWithMarker(marker); }

private:
    const QByteArray realPath = qgetenv("PATH");
    QByteArray marker;
    std::unique_ptr<QTemporaryDir> bin;
};
