// One gauge per user and display: the lock's file name, where it is kept,
// and that a second holder is refused while the first lives.
#include "instancelock.h"
#include "instancename.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_instancelock : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void fileName_data();
    void fileName();
    void directory_data();
    void directory();
    void oneHolder();

private:
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
};

void tst_instancelock::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

void tst_instancelock::fileName_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("name");

    QTest::newRow("X") << ":0"
                       << "ferrowisp-:0.lock";
    // Every spelling of one display names one lock.
    QTest::newRow("X with screen") << ":1.0"
                                   << "ferrowisp-:1.lock";
    QTest::newRow("X, another screen") << ":1.1"
                                       << "ferrowisp-:1.lock";
    QTest::newRow("unix") << "unix:1"
                          << "ferrowisp-:1.lock";
    QTest::newRow("unix with screen") << "unix:1.0"
                                      << "ferrowisp-:1.lock";
    QTest::newRow("leading zero") << ":01"
                                  << "ferrowisp-:1.lock";
    // Over TCP, another server, whatever the host's own displays are.
    QTest::newRow("remote X") << "localhost:10.0"
                              << "ferrowisp-localhost:10.lock";
    QTest::newRow("remote X, no screen") << "gauge-host.example:10"
                                         << "ferrowisp-gauge-host.example:10.lock";
    QTest::newRow("not a display number") << "unix:a"
                                          << "ferrowisp-unix:a.lock";
    QTest::newRow("two screens given") << ":1.0.0"
                                       << "ferrowisp-:1.0.0.lock";
    QTest::newRow("Wayland") << "wayland-0"
                             << "ferrowisp-wayland-0.lock";
    QTest::newRow("a path") << "/tmp/.X11-unix/X0"
                            << "ferrowisp-_tmp_.X11-unix_X0.lock";
    QTest::newRow("climbing out") << "../../etc"
                                  << "ferrowisp-.._.._etc.lock";
    QTest::newRow("spaces and others") << "a b\tc*é"
                                       << "ferrowisp-a_b_c__.lock";
    QTest::newRow("none") << ""
                          << "ferrowisp-none.lock";
    QTest::newRow("very long") << QString(5000, 'x') << "ferrowisp-" + QString(200, 'x') + ".lock";
}

void tst_instancelock::fileName()
{
    QFETCH(QString, display);
    QFETCH(QString, name);
    QCOMPARE(instanceLockName(display), name);
}

void tst_instancelock::directory_data()
{
    QTest::addColumn<QString>("runtime"); // "own": a private directory of this test's
    QTest::addColumn<bool>("used");

    QTest::newRow("own") << "own" << true;
    QTest::newRow("unset") << "" << false;
    QTest::newRow("missing") << "/nonexistent/ferrowisp-runtime" << false;
    QTest::newRow("relative") << "run" << false;
    QTest::newRow("open to all") << "open" << false;
}

// The runtime directory when it is the user's own; the private directory
// under /tmp otherwise, created closed to others.
void tst_instancelock::directory()
{
    QFETCH(QString, runtime);
    QFETCH(bool, used);

    QTemporaryDir own;
    QVERIFY(own.isValid());
    QString value = runtime;
    if (runtime == QLatin1String("own") || runtime == QLatin1String("open")) {
        value = own.path();
        QVERIFY(QFile::setPermissions(value, runtime == QLatin1String("own")
                                                 ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner
                                                 : QFileDevice::Permissions(0x7777)));
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(value));

    const QString dir = lockDirectory();
    if (used) {
        QCOMPARE(dir, value);
        return;
    }
    QCOMPARE(dir, QStringLiteral("/tmp/ferrowisp-") + QString::number(getuid()));
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(dir).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, getuid());
    QCOMPARE(info.st_mode & 077, 0u);
}

// A second lock on the same display is refused while the first is held, a
// lock on another display is not; once the first goes, it can be had again.
void tst_instancelock::oneHolder()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    auto first = std::make_unique<InstanceLock>(QStringLiteral(":7"));
    QCOMPARE(first->state(), InstanceLock::Held);
    QCOMPARE(first->path(), runtime.filePath(QStringLiteral("ferrowisp-:7.lock")));
    {
        const InstanceLock second(QStringLiteral(":7"));
        QCOMPARE(second.state(), InstanceLock::HeldElsewhere);
        const InstanceLock elsewhere(QStringLiteral(":8"));
        QCOMPARE(elsewhere.state(), InstanceLock::Held);
    }
    first.reset();
    const InstanceLock again(QStringLiteral(":7"));
    QCOMPARE(again.state(), InstanceLock::Held);
}

QTEST_MAIN(tst_instancelock)
#include "tst_instancelock.moc"
