// The gauge's place, edge and fold kept between runs in
// $XDG_CONFIG_HOME/Quorvel/Ferrowisp.conf, written by the toolkit as
//
//   [General]
//   geometry=@Rect(0 200 18 32)
//   showall=false
//   side=0
//
// Every case gets a store of its own. What the gauge wrote comes back as it
// was; what a hand or a broken disk put there must not leave it unusable.
#include "monitot.h"
#include "placement.h"
#include "screens.h"
#include "settingsstore.h"
#include "testaccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QPoint grip(10, 10);

QRect defaultRect()
{
    const QSize desktop = desktopSize();
    return QRect(desktop.width() - 100, desktop.height() - 100, 86, 32);
}

std::unique_ptr<monitot> newGauge()
{
    auto g = std::make_unique<monitot>(nullptr);
    TestAccess::timer(*g)->stop(); // no tool runs; they are not under test here
    g->show();
    return g;
}

void drag(monitot &g, QPoint to)
{
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent move(QEvent::MouseMove, g.mapFromGlobal(to + grip), to + grip, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, grip);
}

void leave(monitot &g)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&g, &event);
}

// The store's top-level keys and their values, read from the file itself.
QMap<QString, QString> storeContents(const QString &path)
{
    QMap<QString, QString> contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return contents;
    bool topLevel = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) {
            topLevel = line == QLatin1String("[General]");
            continue;
        }
        const int equals = line.indexOf('=');
        if (topLevel && equals > 0)
            contents.insert(line.left(equals), line.mid(equals + 1));
    }
    return contents;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("@Rect(%1 %2 %3 %4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

class tst_settings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartUsesDefault();
    void dragToMiddleIsStored();
    void foldedTabComesBack_data();
    void foldedTabComesBack();
    void destroyedMidAnimationStoresItsEnd_data();
    void destroyedMidAnimationStoresItsEnd();
    void placeKeptAtFirstPaint();
    void offDesktopIsPulledBack_data();
    void offDesktopIsPulledBack();
    void corruptValuesFallBack_data();
    void corruptValuesFallBack();
    void randomBytes();
    void unwritableStore();
    void placesPerOutput();

private:
    void writeStore(const QByteArray &text);

    std::unique_ptr<QTemporaryDir> config;
    QString firstStore; // where the very first gauge of the run stored its state
};

void tst_settings::initTestCase()
{
    // Before any settings object exists, the store's place comes from the
    // environment alone. Later cases also set the path directly, since the
    // toolkit reads the environment only once per process.
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    newGauge().reset();
    QVERIFY2(QFile::exists(storePath()), qPrintable(storePath()));
    QCOMPARE(storeContents(storePath()).value("geometry"), rectText(defaultRect()));
    config.reset();
}

void tst_settings::init()
{
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config->path());
}

void tst_settings::cleanup()
{
    config.reset();
}

void tst_settings::writeStore(const QByteArray &text)
{
    QVERIFY(QDir(config->path()).mkpath("Quorvel"));
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
}

void tst_settings::firstStartUsesDefault()
{
    auto g = newGauge();
    QCOMPARE(g->geometry(), defaultRect());
    QCOMPARE(TestAccess::side(*g), -1);
    QVERIFY(TestAccess::showall(*g));
    // Starting stores nothing; leaving does.
    QVERIFY(!QFile::exists(storePath()));
    g.reset();
    const auto stored = storeContents(storePath());
    QCOMPARE(stored.value("geometry"), rectText(defaultRect()));
    QCOMPARE(stored.value("side"), QString("-1"));
    QCOMPARE(stored.value("showall"), QString("true"));
}

void tst_settings::dragToMiddleIsStored()
{
    auto g = newGauge();
    drag(*g, QPoint(300, 200));
    // Stored by the release, before the gauge goes.
    const auto stored = storeContents(storePath());
    QCOMPARE(stored.value("geometry"), QString("@Rect(300 200 86 32)"));
    QCOMPARE(stored.value("side"), QString("-1"));
    QCOMPARE(stored.value("showall"), QString("true"));
    g.reset();

    auto again = newGauge();
    QCOMPARE(again->geometry(), QRect(300, 200, 86, 32));
    QCOMPARE(TestAccess::side(*again), -1);
    QVERIFY(TestAccess::showall(*again));
}

void tst_settings::foldedTabComesBack_data()
{
    QTest::addColumn<QPoint>("dropped");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("tab");
    QTest::addColumn<QRect>("unfolded");

    const int W = desktopSize().width();
    QTest::newRow("left") << QPoint(-20, 200) << 0 << QRect(0, 200, 18, 32)
                          << QRect(0, 200, 86, 32);
    QTest::newRow("top") << QPoint(300, -10) << 1 << QRect(300, 0, 32, 18) << QRect(300, 0, 86, 32);
    QTest::newRow("right") << QPoint(W - 50, 200) << 2 << QRect(W - 18, 200, 18, 32)
                           << QRect(W - 86, 200, 86, 32);
}

void tst_settings::foldedTabComesBack()
{
    QFETCH(QPoint, dropped);
    QFETCH(int, side);
    QFETCH(QRect, tab);
    QFETCH(QRect, unfolded);

    auto g = newGauge();
    drag(*g, dropped);
    leave(*g);
    QSignalSpy folded(TestAccess::animation(*g), &QAbstractAnimation::finished);
    QVERIFY(folded.wait(2000));
    QCOMPARE(g->geometry(), tab);
    // A fold is stored when it ends, not only at the next release or exit:
    // a gauge whose display goes away keeps it.
    QCOMPARE(storeContents(storePath()).value("showall"), QString("false"));
    QCOMPARE(storeContents(storePath()).value("geometry"), rectText(tab));
    g.reset();

    const auto stored = storeContents(storePath());
    QCOMPARE(stored.value("geometry"), rectText(tab));
    QCOMPARE(stored.value("side"), QString::number(side));
    QCOMPARE(stored.value("showall"), QString("false"));

    auto again = newGauge();
    QCOMPARE(again->geometry(), tab);
    QCOMPARE(TestAccess::side(*again), side);
    QVERIFY(!TestAccess::showall(*again));

    // ... and it still unfolds on its edge.
    QEnterEvent enter(grip, grip, again->mapToGlobal(grip));
    QApplication::sendEvent(again.get(), &enter);
    QSignalSpy unfolds(TestAccess::animation(*again), &QAbstractAnimation::finished);
    QVERIFY(unfolds.wait(2000));
    QCOMPARE(again->geometry(), unfolded);
    QVERIFY(TestAccess::showall(*again));
}

void tst_settings::destroyedMidAnimationStoresItsEnd_data()
{
    QTest::addColumn<bool>("folding");
    QTest::addColumn<QRect>("end");

    const int W = desktopSize().width();
    QTest::newRow("mid-fold: the tab") << true << QRect(W - 18, 200, 18, 32);
    QTest::newRow("mid-unfold: the whole gauge") << false << QRect(W - 86, 200, 86, 32);
}

// A quit or a signal while the gauge folds or unfolds (a context menu opened
// over a docked gauge folds it under the menu) stores where it was going,
// never a size between: the next start shows a whole gauge or a tab.
void tst_settings::destroyedMidAnimationStoresItsEnd()
{
    QFETCH(bool, folding);
    QFETCH(QRect, end);

    const int W = desktopSize().width();
    auto g = newGauge();
    drag(*g, QPoint(W - 50, 200));
    leave(*g);
    if (!folding) {
        QSignalSpy folded(TestAccess::animation(*g), &QAbstractAnimation::finished);
        QVERIFY(folded.wait(2000));
        QEnterEvent enter(grip, grip, g->mapToGlobal(grip));
        QApplication::sendEvent(g.get(), &enter);
    }
    QCOMPARE(TestAccess::animation(*g)->state(), QAbstractAnimation::Running);
    TestAccess::animation(*g)->setCurrentTime(75);
    const QRect midway = g->geometry();
    QVERIFY(midway.width() > 18 && midway.width() < 86);
    g.reset();

    const auto stored = storeContents(storePath());
    QCOMPARE(stored.value("geometry"), rectText(end));
    QCOMPARE(stored.value("showall"), QString(folding ? "false" : "true"));

    auto again = newGauge();
    QCOMPARE(again->geometry(), end);
    QCOMPARE(TestAccess::side(*again), 2);
    QCOMPARE(bool(TestAccess::showall(*again)), !folding);
}

void tst_settings::placeKeptAtFirstPaint()
{
    writeStore("[General]\ngeometry=@Rect(380 0 32 18)\nside=1\nshowall=false\n");
    auto g = std::make_unique<monitot>(nullptr);
    TestAccess::timer(*g)->stop();
    QCOMPARE(g->geometry(), QRect(380, 0, 32, 18));
    // What a reparenting window manager can leave the toolkit believing.
    g->move(0, 0);
    g->show();
    QTRY_COMPARE_WITH_TIMEOUT(g->pos(), QPoint(380, 0), 20000);
    QCOMPARE(g->size(), QSize(32, 18));

    // Only once: later moves are the user's.
    g->move(0, 300);
    g->repaint();
    QCOMPARE(g->pos(), QPoint(0, 300));
}

void tst_settings::offDesktopIsPulledBack_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QRect>("restored");
    QTest::addColumn<int>("side");

    const int W = desktopSize().width();
    const int H = desktopSize().height();
    // Stored on a 1920x1080 desktop, restored on a smaller one.
    QTest::newRow("bottom-right of a larger desktop")
        << QByteArray("[General]\ngeometry=@Rect(1834 980 86 32)\nside=-1\nshowall=true\n")
        << QRect(W - 86, H - 32, 86, 32) << -1;
    QTest::newRow("right tab of a wider desktop")
        << QByteArray("[General]\ngeometry=@Rect(1902 300 18 32)\nside=2\nshowall=false\n")
        << QRect(W - 18, 300, 18, 32) << 2;
    QTest::newRow("above and left of the desktop")
        << QByteArray("[General]\ngeometry=@Rect(-40 -12 86 32)\nside=-1\nshowall=true\n")
        << QRect(0, 0, 86, 32) << -1;
    QTest::newRow("partly below the bottom")
        << QByteArray("[General]\ngeometry=@Rect(300 " + QByteArray::number(H - 10)
                      + " 86 32)\nside=-1\nshowall=true\n")
        << QRect(300, H - 32, 86, 32) << -1;
}

void tst_settings::offDesktopIsPulledBack()
{
    QFETCH(QByteArray, store);
    QFETCH(QRect, restored);
    QFETCH(int, side);

    writeStore(store);
    auto g = newGauge();
    QCOMPARE(g->geometry(), restored);
    QCOMPARE(TestAccess::side(*g), side);
}

void tst_settings::corruptValuesFallBack_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("showall");

    const QRect fallback = defaultRect();
    const QRect leftTab(0, 200, 18, 32);
    // Each row spoils one value and keeps the others sound, which must still apply.
    const QByteArray sound = "side=0\nshowall=false\n";
    QTest::newRow("geometry no rectangle")
        << "[General]\ngeometry=garbage\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry empty value")
        << "[General]\ngeometry=\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry empty rectangle")
        << "[General]\ngeometry=@Rect(0 0 0 0)\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry negative size")
        << "[General]\ngeometry=@Rect(300 200 -86 -32)\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry narrower than a tab")
        << "[General]\ngeometry=@Rect(0 200 17 32)\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry lower than a tab")
        << "[General]\ngeometry=@Rect(300 0 32 17)\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry a size")
        << "[General]\ngeometry=@Size(86 32)\n" + sound << fallback << 0 << false;
    QTest::newRow("geometry truncated")
        << "[General]\ngeometry=@Rect(300 200\n" + sound << fallback << 0 << false;

    const QByteArray soundGeometry = "[General]\ngeometry=@Rect(0 200 18 32)\nshowall=false\n";
    QTest::newRow("side 7") << soundGeometry + "side=7\n" << leftTab << -1 << false;
    QTest::newRow("side -2") << soundGeometry + "side=-2\n" << leftTab << -1 << false;
    QTest::newRow("side abc") << soundGeometry + "side=abc\n" << leftTab << -1 << false;
    QTest::newRow("side 1.5") << soundGeometry + "side=1.5\n" << leftTab << -1 << false;
    QTest::newRow("side empty") << soundGeometry + "side=\n" << leftTab << -1 << false;
    QTest::newRow("side a rectangle") << soundGeometry + "side=@Rect(0 0 1 1)\n"
                                      << leftTab << -1 << false;

    const QByteArray soundSide = "[General]\ngeometry=@Rect(0 200 18 32)\nside=0\n";
    QTest::newRow("showall banana") << soundSide + "showall=banana\n" << leftTab << 0 << true;
    QTest::newRow("showall empty") << soundSide + "showall=\n" << leftTab << 0 << true;
    QTest::newRow("showall a rectangle") << soundSide + "showall=@Rect(0 0 86 32)\n"
                                         << leftTab << 0 << true;

    QTest::newRow("all three spoilt")
        << QByteArray("[General]\ngeometry=garbage\nside=abc\nshowall=banana\n") << fallback << -1
        << true;
    QTest::newRow("keys in another group")
        << QByteArray("[Other]\ngeometry=@Rect(0 200 18 32)\nside=0\nshowall=false\n") << fallback
        << -1 << true;
}

void tst_settings::corruptValuesFallBack()
{
    QFETCH(QByteArray, store);
    QFETCH(QRect, geometry);
    QFETCH(int, side);
    QFETCH(bool, showall);

    writeStore(store);
    auto g = newGauge();
    QCOMPARE(g->geometry(), geometry);
    QCOMPARE(TestAccess::side(*g), side);
    QCOMPARE(TestAccess::showall(*g), showall);
    g.reset();

    // Leaving writes the sound values back, and they come back unchanged.
    const auto stored = storeContents(storePath());
    QCOMPARE(stored.value("geometry"), rectText(geometry));
    QCOMPARE(stored.value("side"), QString::number(side));
    QCOMPARE(stored.value("showall"), QString(showall ? "true" : "false"));
    auto again = newGauge();
    QCOMPARE(again->geometry(), geometry);
    QCOMPARE(TestAccess::side(*again), side);
    QCOMPARE(TestAccess::showall(*again), showall);
}

void tst_settings::randomBytes()
{
    QByteArray noise(4096, '\0');
    QRandomGenerator random(20261216);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    writeStore(noise);

    auto g = newGauge();
    QCOMPARE(g->geometry(), defaultRect());
    QCOMPARE(TestAccess::side(*g), -1);
    QVERIFY(TestAccess::showall(*g));

    // The store still takes what the gauge stores.
    drag(*g, QPoint(300, 200));
    g.reset();
    auto again = newGauge();
    QCOMPARE(again->geometry(), QRect(300, 200, 86, 32));
    QCOMPARE(TestAccess::side(*again), -1);
    QVERIFY(TestAccess::showall(*again));
}

void tst_settings::unwritableStore()
{
    // A configuration directory that cannot be created, whoever runs this:
    // its path goes through a regular file.
    const QString blocker = config->path() + "/file-not-dir";
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("in the way\n");
    }
    const QString unusable = blocker + "/config";
    qputenv("XDG_CONFIG_HOME", unusable.toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, unusable);

    auto g = newGauge();
    QCOMPARE(g->geometry(), defaultRect());
    QCOMPARE(TestAccess::side(*g), -1);
    QVERIFY(TestAccess::showall(*g));

    // The gauge goes on working; what it could not store is lost.
    drag(*g, QPoint(-20, 200));
    QCOMPARE(g->geometry(), QRect(0, 200, 86, 32));
    QCOMPARE(TestAccess::side(*g), 0);
    g.reset();

    QVERIFY(QFileInfo(blocker).isFile());
    auto again = newGauge();
    QCOMPARE(again->geometry(), defaultRect());
    QCOMPARE(TestAccess::side(*again), -1);
}

// Where the windows are layer surfaces the gauge also keeps its place on each
// output by the output's name, beside the three values it always keeps. A
// name is the compositor's: one with a slash or a backslash is one output,
// not a group of the store.
void tst_settings::placesPerOutput()
{
    ::writeStore(QRect(1290, 290, 86, 32), -1, true);
    writeOutputStore("X11-2", QRect(266, 290, 86, 32), -1, true);
    writeOutputStore("a/b\\c", QRect(0, 100, 18, 32), 0, false);
    writeOutputStore("X11-2", QRect(1006, 300, 18, 32), 2, false);

    QString home;
    const QVector<StoredOutputValues> stored = readOutputStore(&home);
    QCOMPARE(home, QString("X11-2"));
    QMap<QString, StoredOutputValues> byName;
    for (const StoredOutputValues &values : stored)
        byName.insert(values.output, values);
    QCOMPARE(byName.keys(), QStringList({"X11-2", "a/b\\c"}));
    QCOMPARE(byName["X11-2"].geometry.toRect(), QRect(1006, 300, 18, 32));
    QCOMPARE(byName["X11-2"].side.toString(), QString("2"));
    QCOMPARE(byName["X11-2"].showall.toString(), QString("false"));
    QCOMPARE(byName["a/b\\c"].geometry.toRect(), QRect(0, 100, 18, 32));
    // The three values stay as they were written, for the X session.
    const auto contents = storeContents(storePath());
    QCOMPARE(contents.value("geometry"), QString("@Rect(1290 290 86 32)"));
    QCOMPARE(contents.value("side"), QString("-1"));
    QCOMPARE(contents.value("showall"), QString("true"));
}

QTEST_MAIN(tst_settings)
#include "tst_settings.moc"
