// Where the gauge starts from the places stored for each output, by name,
// on the outputs present now: back on the output it was last put on, at its
// place there, wherever that output now lies in the layout.
#include "outputplace.h"

#include <QtTest>

// Checks two free functions that work in opposite directions: restoreOnOutputs turns stored
// per-output entries into a place in the layout, and entryOn turns a place in the layout into such
// an entry. Both tests are table driven, and the layouts are plain rectangles built by two small
// helpers, so no real screen is consulted. Stored places count from the output's top left corner,
// while expected geometries are in layout coordinates. The second test also feeds its result back
// through restoreOnOutputs. The declarations here let the vectors travel through QtTest's columns.
Q_DECLARE_METATYPE(QVector<OutputEntry>)
Q_DECLARE_METATYPE(QVector<NamedOutput>)

namespace {

// Without a second rectangle the whole output counts as available; pass one to model a panel that
// takes up part of it.
NamedOutput output(const QString &name, const QRect &geometry, const QRect &available = QRect())
{
    return {name, {geometry, available.isNull() ? geometry : available}};
}

// The place is relative to the output, so its x and y do not change when the output moves in the
// layout.
OutputEntry entry(const QString &name, const QRect &place, Side side = Floating,
                  bool showall = true)
{
    return {name, place, side, showall};
}

} // namespace

class tst_outputplace : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its _data namesake by name, so rename the two together.
    void restore_data();
    void restore();
    void entryOn_data();
    void entryOn();
};

void tst_outputplace::restore_data()
{
    QTest::addColumn<QVector<OutputEntry>>("entries");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QVector<NamedOutput>>("outputs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QRect>("geometry");
    // The side travels as a plain int: -1 is Floating, 1 is TopEdge and 2 is RightEdge in the rows
    // below.
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("showall");

    const NamedOutput laptop = output("eDP-1", QRect(0, 0, 1024, 768));
    const NamedOutput hdmi = output("HDMI-A-1", QRect(1024, 0, 1920, 1080));
    const QVector<OutputEntry> both = {entry("eDP-1", QRect(100, 200, 86, 32)),
                                       entry("HDMI-A-1", QRect(300, 50, 86, 32))};

    // HDMI-A-1 starts at x 1024, so the stored x of 300 becomes 1324.
    QTest::newRow("home present: its place on it")
        << both << "HDMI-A-1" << QVector<NamedOutput>{laptop, hdmi} << true << "HDMI-A-1"
        << QRect(1324, 50, 86, 32) << -1 << true;
    // The same output put left of the laptop: the place goes with it.
    QTest::newRow("home moved in the layout")
        << both << "HDMI-A-1"
        << QVector<NamedOutput>{output("eDP-1", QRect(1920, 0, 1024, 768)),
                                output("HDMI-A-1", QRect(0, 0, 1920, 1080))}
        << true << "HDMI-A-1" << QRect(300, 50, 86, 32) << -1 << true;
    // The laptop lies at the origin, so its stored place and the expected geometry are the same
    // numbers.
    QTest::newRow("home gone: the entry of an output present")
        << both << "HDMI-A-1" << QVector<NamedOutput>{laptop} << true << "eDP-1"
        << QRect(100, 200, 86, 32) << -1 << true;
    QTest::newRow("home without an entry: the first output that has one")
        << QVector<OutputEntry>{entry("HDMI-A-1", QRect(300, 50, 86, 32))} << "eDP-1"
        << QVector<NamedOutput>{laptop, hdmi} << true << "HDMI-A-1" << QRect(1324, 50, 86, 32) << -1
        << true;
    // The order of the outputs decides, not that of the entries: eDP-1 is stored first, but
    // HDMI-A-1 is listed first among the outputs and wins.
    QTest::newRow("no home named: the first output that has an entry")
        << both << QString() << QVector<NamedOutput>{hdmi, laptop} << true << "HDMI-A-1"
        << QRect(1324, 50, 86, 32) << -1 << true;
    // When nothing is found, the columns after the false are only fillers, as restore() stops
    // before comparing them.
    QTest::newRow("no present output has an entry")
        << QVector<OutputEntry>{entry("DP-2", QRect(300, 50, 86, 32))} << "DP-2"
        << QVector<NamedOutput>{laptop, hdmi} << false << QString() << QRect() << -1 << true;
    QTest::newRow("nothing stored")
        << QVector<OutputEntry>() << "HDMI-A-1" << QVector<NamedOutput>{laptop} << false
        << QString() << QRect() << -1 << true;
    QTest::newRow("no outputs") << both << "eDP-1" << QVector<NamedOutput>() << false << QString()
                                << QRect() << -1 << true;

    // Docked: flush to the edge of the output as it is now.
    QTest::newRow("right tab, the output now narrower")
        << QVector<OutputEntry>{entry("HDMI-A-1", QRect(1902, 400, 18, 32), RightEdge, false)}
        << "HDMI-A-1"
        << QVector<NamedOutput>{laptop, output("HDMI-A-1", QRect(1024, 0, 1280, 1024))} << true
        << "HDMI-A-1" << QRect(2286, 400, 18, 32) << 2 << false;
    // The stored x of 938 was flush on a width of 1024 (1024 - 86); on 1920 it becomes 1920 - 86 =
    // 1834, and y stays 300.
    QTest::newRow("right, the output now wider")
        << QVector<OutputEntry>{entry("eDP-1", QRect(938, 300, 86, 32), RightEdge)} << "eDP-1"
        << QVector<NamedOutput>{output("eDP-1", QRect(0, 0, 1920, 1080))} << true << "eDP-1"
        << QRect(1834, 300, 86, 32) << 2 << true;
    // The edge is that of the available area, which starts at y 30, so the tab lands there and not
    // at 0.
    QTest::newRow("top, under a panel now")
        << QVector<OutputEntry>{entry("eDP-1", QRect(400, 0, 32, 18), TopEdge, false)} << "eDP-1"
        << QVector<NamedOutput>{output("eDP-1", QRect(0, 0, 1024, 768), QRect(0, 30, 1024, 738))}
        << true << "eDP-1" << QRect(400, 30, 32, 18) << 1 << false;
    // Floating past the edge of an output grown smaller: moved the least
    // onto it, never onto the other output beside it.
    QTest::newRow("floating, the output now smaller")
        << QVector<OutputEntry>{entry("HDMI-A-1", QRect(1800, 1000, 86, 32))} << "HDMI-A-1"
        << QVector<NamedOutput>{laptop, output("HDMI-A-1", QRect(1024, 0, 1280, 720))} << true
        << "HDMI-A-1" << QRect(2218, 688, 86, 32) << -1 << true;
}

void tst_outputplace::restore()
{
    QFETCH(QVector<OutputEntry>, entries);
    QFETCH(QString, home);
    QFETCH(QVector<NamedOutput>, outputs);
    QFETCH(bool, found);
    QFETCH(QString, output);
    QFETCH(QRect, geometry);
    QFETCH(int, side);
    QFETCH(bool, showall);

    const OutputRestore restore = restoreOnOutputs(entries, home, outputs);
    QCOMPARE(restore.found, found);
    // Only the flag is checked for a failed restore; the other fields are left unspecified.
    if (!found)
        return;
    QCOMPARE(restore.output, output);
    QCOMPARE(restore.geometry, geometry);
    QCOMPARE(int(restore.side), side);
    QCOMPARE(restore.showall, showall);
}

void tst_outputplace::entryOn_data()
{
    QTest::addColumn<QVector<NamedOutput>>("outputs");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QRect>("place");

    const QVector<NamedOutput> two = {output("X11-1", QRect(0, 0, 1024, 768)),
                                      output("X11-2", QRect(1024, 0, 640, 480))};
    QTest::newRow("on the first") << two << QRect(924, 668, 86, 32) << "X11-1"
                                  << QRect(924, 668, 86, 32);
    // The second output starts at x 1024, so 1290 is stored as 266.
    QTest::newRow("on the second")
        << two << QRect(1290, 290, 86, 32) << "X11-2" << QRect(266, 290, 86, 32);
    // Across the seam: the output holding its centre.
    QTest::newRow("centre on the second")
        << two << QRect(1000, 100, 86, 32) << "X11-2" << QRect(-24, 100, 86, 32);
    // The centre (1343, 616) is on neither output, but is closer to the second. The place is not
    // pulled inside: y stays 600 on an output 480 high.
    QTest::newRow("below the second: the nearest")
        << two << QRect(1300, 600, 86, 32) << "X11-2" << QRect(276, 600, 86, 32);
    // With no output to measure from, the name is empty and the geometry is kept unchanged.
    QTest::newRow("no outputs") << QVector<NamedOutput>() << QRect(10, 10, 86, 32) << QString()
                                << QRect(10, 10, 86, 32);
}

void tst_outputplace::entryOn()
{
    QFETCH(QVector<NamedOutput>, outputs);
    QFETCH(QRect, geometry);
    QFETCH(QString, output);
    QFETCH(QRect, place);

    // The leading :: is needed because this slot has the same name and would hide the free
    // function.
    const OutputEntry entry = ::entryOn(outputs, geometry, LeftEdge, false);
    QCOMPARE(entry.output, output);
    QCOMPARE(entry.place, place);
    QCOMPARE(int(entry.side), int(LeftEdge));
    QVERIFY(!entry.showall);
    // What is stored comes back where it was, on the same outputs.
    if (!output.isEmpty()) {
        const OutputRestore back = restoreOnOutputs({entry}, output, outputs);
        QVERIFY(back.found);
        QCOMPARE(back.output, output);
    }
}

// No application object is created, which suffices because the tests handle only values such as
// rectangles and strings.
QTEST_APPLESS_MAIN(tst_outputplace)
#include "tst_outputplace.moc"
