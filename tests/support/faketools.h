#pragma once

#include "procfs.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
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

// Every fake tool names the directory it lives in "$dir": a shell variable
// that its script sets to the directory's full path, so that it holds even
// where PATH has nothing but the fakes. Where a test's own text names a path
// among the fakes, inDir() puts the directory in place of "$dir" the same way.

// Hostile tools for one test case: bash scripts in a temporary directory put
// first on PATH. Every fake exports a marker of its case, which whatever it
// starts inherits, so that all of them can be found in /proc afterwards.
// Call init() from the test's init() and cleanup() from its cleanup().
class FakeTools
{
public:
    // Where the fakes stand on PATH once one is written: before the real
    // tools, or alone (a tool neither faked nor linked in is then missing).
    enum PathMode { FakesFirst, FakesOnly };

    void init(PathMode pathMode = FakesFirst)
    {
        mode = pathMode;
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

    // A fake `name` running `body`, in which $dir is the fakes' directory;
    // not executable if so told (a tool that cannot be run).
    void writeFake(const QString &name, const QByteArray &body, bool executable = true)
    {
        // The temporary directory's path holds no quote: quoted, it is taken
        // as it stands.
        QVERIFY(writeScript(filePath(name),
                            "#!/bin/bash\nexport " + marker + "\ndir='"
                                + QFile::encodeName(bin->path()) + "'\n" + body,
                            executable));
        usePath();
    }

    // The real `name` among the fakes, for a PATH of fakes only.
    void linkReal(const QString &name)
    {
        const QString real = QStandardPaths::findExecutable(
            name, QString::fromLocal8Bit(realPath).split(QLatin1Char(':')));
        QVERIFY2(!real.isEmpty(), qPrintable(QStringLiteral("no %1 on PATH").arg(name)));
        QVERIFY(QFile::link(real, filePath(name)));
        usePath();
    }

    // The fakes on PATH as init() was told, whether or not any is written.
    void usePath() const
    {
        if (mode == FakesOnly)
            qputenv("PATH", QFile::encodeName(bin->path()));
        else
            qputenv("PATH", QFile::encodeName(bin->path()) + ':' + realPath);
    }

    // `text` with the fakes' directory in place of "$dir".
    QString inDir(QString text) const { return text.replace(QLatin1String("$dir"), bin->path()); }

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
    // The fakes' directory itself.
    QString path() const { return bin->path(); }

    QString filePath(const QString &name) const { return bin->filePath(name); }
    // Processes still running that a fake of this case started.
    int running() const { return aliveWithMarker(marker); }

private:
    const QByteArray realPath = qgetenv("PATH");
    PathMode mode = FakesFirst;
    QByteArray marker;
    std::unique_ptr<QTemporaryDir> bin;
};
