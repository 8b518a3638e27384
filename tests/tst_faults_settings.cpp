// The gauge and the program against a settings store that nobody but a
// broken disk or a careless hand could have written: sizes the gauge never
// has, positions at the ends of the integer range, binary payloads that the
// toolkit decodes on its own, a store that is a directory. The gauge must
// still come up on the desktop, at a size it can have, and go on ticking; the
// program must not die at start-up.
#include "monitot.h"
#include "placement.h"
#include "screens.h"
#include "settingsstore.h"
#include "testaccess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using T = TestAccess;

namespace {

QRect defaultRect()
{
    const QSize desktop = desktopSize();
    return QRect(desktop.width() - 100, desktop.height() - 100, gaugeWidth, gaugeHeight);
}

// A place and size the gauge can have: on the desktop, no larger than in
// full and no smaller than its tab.
bool sane(const QRect &geometry)
{
    const QRect desktop(QPoint(0, 0), desktopSize());
    return desktop.contains(geometry) && geometry.width() >= tabThickness
           && geometry.height() >= tabThickness && geometry.width() <= gaugeWidth
           && geometry.height() <= gaugeHeight;
}

} // namespace

class tst_faults_settings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gaugeComesUpSane_data();
    void gaugeComesUpSane();
    void storeIsADirectory();
    void regressionStores_data();
    void regressionStores();
    void programSurvivesStore_data();
    void programSurvivesStore();

private:
    void writeStore(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> config;
};

void tst_faults_settings::init()
{
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config->path());
    QVERIFY(QDir(config->path()).mkpath(QStringLiteral("Quorvel")));
}

void tst_faults_settings::cleanup()
{
    config.reset();
}

void tst_faults_settings::writeStore(const QByteArray &bytes)
{
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void tst_faults_settings::gaugeComesUpSane_data()
{
    QTest::addColumn<QByteArray>("store");

    QTest::newRow("larger than the desktop")
        << QByteArray("[General]\ngeometry=@Rect(10 10 5000 5000)\nside=-1\nshowall=true\n");
    QTest::newRow("largest rectangle")
        << QByteArray("[General]\ngeometry=@Rect(0 0 2147483647 2147483647)\n");
    QTest::newRow("wider than the gauge")
        << QByteArray("[General]\ngeometry=@Rect(100 100 400 32)\nside=2\nshowall=false\n");
    QTest::newRow("smallest position")
        << QByteArray("[General]\ngeometry=@Rect(-2147483648 -2147483648 86 32)\n");
    QTest::newRow("largest position")
        << QByteArray("[General]\ngeometry=@Rect(2147483647 2147483647 86 32)\n");
    QTest::newRow("figures beyond 32 bits")
        << QByteArray("[General]\ngeometry=@Rect(99999999999 -99999999999 86 32)\n");
    QTest::newRow("a 1 MB line") << QByteArray("[General]\ngeometry=@Rect("
                                               + QByteArray(1024 * 1024, '9')
                                               + " 0 86 32)\n"
                                                 "side="
                                               + QByteArray(1024 * 1024, '1') + "\n");
    QTest::newRow("NUL bytes in values")
        << QByteArray("[General]\ngeometry=@Rect(0~ 0 86 32)\nside=~1\nshowall=~\n")
               .replace('~', '\0');
    QTest::newRow("truncated binary rectangle")
        << QByteArray("[General]\ngeometry=@Variant(\\0\\0\\0\\x13\\0\\0\\0\\x1)\n");
    QTest::newRow("binary value of an unknown type")
        << QByteArray("[General]\ngeometry=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QFoo\\0)\n"
                      "side=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)\n");
}

// The gauge comes up on the desktop at a size it can have, ticks, and leaves a
// store behind from which the next start comes up the same way.
void tst_faults_settings::gaugeComesUpSane()
{
    QFETCH(QByteArray, store);
    writeStore(store);

    auto g = std::make_unique<monitot>(nullptr);
    T::timer(*g)->stop();
    g->show();
    QVERIFY(g->isVisible());
    QVERIFY(T::side(*g) >= -1 && T::side(*g) <= 2);
    QVERIFY2(sane(g->geometry()), qPrintable(QStringLiteral("at %1,%2 sized %3x%4")
                                                 .arg(g->x())
                                                 .arg(g->y())
                                                 .arg(g->width())
                                                 .arg(g->height())));

    T::mempercent(*g) = -1;
    T::tick(*g);
    T::tick(*g);
    QVERIFY(T::mempercent(*g) >= 0 && T::mempercent(*g) <= 100);
    QVERIFY(T::upspeed(*g).startsWith(QStringLiteral("↑")));

    const QRect shown = g->geometry();
    g.reset();
    auto again = std::make_unique<monitot>(nullptr);
    T::timer(*again)->stop();
    QCOMPARE(again->geometry(), shown);
}

// A directory where the store's file belongs: nothing can be read from it or
// written to it, and the gauge works all the same.
void tst_faults_settings::storeIsADirectory()
{
    QVERIFY(QDir().mkpath(storePath()));

    auto g = std::make_unique<monitot>(nullptr);
    T::timer(*g)->stop();
    g->show();
    QCOMPARE(g->geometry(), defaultRect());
    QCOMPARE(T::side(*g), -1);
    T::mempercent(*g) = -1;
    T::tick(*g);
    QVERIFY(T::mempercent(*g) >= 0 && T::mempercent(*g) <= 100);
    g->move(300, 200);
    g.reset();
    QVERIFY(QFileInfo(storePath()).isDir());

    auto again = std::make_unique<monitot>(nullptr);
    T::timer(*again)->stop();
    QCOMPARE(again->geometry(), defaultRect());
}

void tst_faults_settings::regressionStores_data()
{
    QTest::addColumn<QByteArray>("store");
    const QDir dir(QStringLiteral(FIXTURES_DIR "/../fuzz-regressions/settings"));
    const QStringList names = dir.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
}

// Stores that once broke the fuzz target come up sane.
void tst_faults_settings::regressionStores()
{
    QFETCH(QByteArray, store);
    writeStore(store);
    auto g = std::make_unique<monitot>(nullptr);
    T::timer(*g)->stop();
    g->show();
    QVERIFY(sane(g->geometry()));
    QVERIFY(T::side(*g) >= -1 && T::side(*g) <= 2);
}

void tst_faults_settings::programSurvivesStore_data()
{
    QTest::addColumn<QByteArray>("store");

    // A value written as "@Variant(...)" is decoded by the toolkit's binary
    // stream: a type and what that type needs, here a list that claims
    // 2^31 - 1 entries.
    QTest::newRow("binary list of 2^31 entries")
        << QByteArray("[General]\ngeometry=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    QTest::newRow("binary string list of 2^31 entries")
        << QByteArray("[General]\nside=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n");
    // The toolkit decodes a whole section when one of its keys is read...
    QTest::newRow("the same under a key the gauge does not use")
        << QByteArray("[General]\ngeometry=@Rect(300 200 86 32)\n"
                      "junk=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    // ... and no other section.
    QTest::newRow("the same in another section")
        << QByteArray("[General]\ngeometry=@Rect(300 200 86 32)\n"
                      "[Other]\nleft=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    QTest::newRow("binary rectangle, truncated")
        << QByteArray("[General]\ngeometry=@Variant(\\0\\0\\0\\x13\\0\\0\\0\\x1)\n");
}

// The program itself, started on such a store, is still running a while
// later.
void tst_faults_settings::programSurvivesStore()
{
    QFETCH(QByteArray, store);
    writeStore(store);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config->path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FERROWISP_BINARY), QStringList());
    QVERIFY(program.waitForStarted(30000));
    // Still running after three seconds: a store that broke the start-up
    // has had its chance to. A slower machine only starts later, so a
    // correct program cannot fail here.
    const bool ended = program.waitForFinished(3000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    QVERIFY2(!ended, qPrintable(QStringLiteral("the program ended at start-up (%1, exit code %2)")
                                    .arg(program.exitStatus() == QProcess::CrashExit
                                             ? QStringLiteral("crashed")
                                             : QStringLiteral("exited"))
                                    .arg(program.exitCode())));

    // A store with binary values is kept for the user beside a fresh one.
    if (store.contains("@Variant(")) {
        QFile aside(storePath() + QStringLiteral(".unreadable"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), store);
    }
}

QTEST_MAIN(tst_faults_settings)
#include "tst_faults_settings.moc"
