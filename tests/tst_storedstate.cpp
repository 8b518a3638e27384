// The gauge's three stored values as the gauge applies them: what it stored
// itself comes back unchanged, anything else (a hand-edited or foreign store)
// gives the defaults, value by value.
#include "storedstate.h"

#include <QtTest>

// Feeds tables of stored values and home directories to two functions that work only on their
// arguments, so no settings file or environment is touched. storedState turns three variants and a
// fallback rectangle into the state to apply; storeHome picks the kind of place for the store and,
// for one kind, its path. Each table slot fills the columns that the slot of the same name
// fetches, row by row.
class tst_storedstate : public QObject
{
    Q_OBJECT

private slots:
    void storedState_data();
    void storedState();
    void home_data();
    void home();
};

void tst_storedstate::storedState_data()
{
    QTest::addColumn<QVariant>("geometry");
    QTest::addColumn<QVariant>("side");
    QTest::addColumn<QVariant>("showall");
    QTest::addColumn<QRect>("expectedGeometry");
    QTest::addColumn<int>("expectedSide");
    QTest::addColumn<bool>("expectedShowall");

    // Must equal the rectangle storedState() passes in below, since rows with a rejected geometry
    // expect it back.
    const QRect fallback(924, 668, 86, 32);
    const QVariant none;

    // What the gauge stores, as the INI store hands it back: a rectangle,
    // and numbers and booleans as text.
    QTest::newRow("floating") << QVariant(QRect(300, 200, 86, 32)) << QVariant("-1")
                              << QVariant("true") << QRect(300, 200, 86, 32) << -1 << true;
    QTest::newRow("left tab") << QVariant(QRect(0, 200, 18, 32)) << QVariant("0")
                              << QVariant("false") << QRect(0, 200, 18, 32) << 0 << false;
    QTest::newRow("top tab") << QVariant(QRect(300, 0, 32, 18)) << QVariant("1")
                             << QVariant("false") << QRect(300, 0, 32, 18) << 1 << false;
    // A width of 44, between the 18 of a tab and the 86 of the whole gauge, is accepted, so a size
    // caught in mid-fold is restored as it was.
    QTest::newRow("right, half folded") << QVariant(QRect(980, 200, 44, 32)) << QVariant("2")
                                        << QVariant("true") << QRect(980, 200, 44, 32) << 2 << true;
    // The lower limit itself; the rows with 17 in either direction fall just below it.
    QTest::newRow("smallest sound: 18 x 18")
        << QVariant(QRect(0, 0, 18, 18)) << QVariant("1") << QVariant("true") << QRect(0, 0, 18, 18)
        << 1 << true;
    // ... or, from another store, as typed values.
    QTest::newRow("typed values") << QVariant(QRect(0, 200, 18, 32)) << QVariant(2)
                                  << QVariant(false) << QRect(0, 200, 18, 32) << 2 << false;

    QTest::newRow("nothing stored") << none << none << none << fallback << -1 << true;
    // Only the geometry falls back here; side 0 and showall false are kept, though both differ
    // from their defaults.
    QTest::newRow("geometry text")
        << QVariant("garbage") << QVariant("0") << QVariant("false") << fallback << 0 << false;
    // The variant is valid and does hold a rectangle, so checking its type is not enough; the size
    // has to be checked too.
    QTest::newRow("geometry empty") << QVariant(QRect()) << none << none << fallback << -1 << true;
    QTest::newRow("geometry zero")
        << QVariant(QRect(0, 0, 0, 0)) << none << none << fallback << -1 << true;
    QTest::newRow("geometry negative")
        << QVariant(QRect(300, 200, -86, 32)) << none << none << fallback << -1 << true;
    QTest::newRow("geometry 17 wide")
        << QVariant(QRect(0, 200, 17, 32)) << none << none << fallback << -1 << true;
    QTest::newRow("geometry 17 high")
        << QVariant(QRect(300, 0, 32, 17)) << none << none << fallback << -1 << true;
    // One more than the widest accepted, 86.
    QTest::newRow("geometry 87 wide")
        << QVariant(QRect(300, 200, 87, 32)) << none << none << fallback << -1 << true;
    QTest::newRow("geometry larger than the desktop")
        << QVariant(QRect(0, 0, 5000, 5000)) << none << none << fallback << -1 << true;
    // A QPoint does not convert to a QRect, so it counts as no geometry.
    QTest::newRow("geometry a point")
        << QVariant(QPoint(300, 200)) << none << none << fallback << -1 << true;

    // Sides run from -1 to 2; this row and the -2 row lie just outside.
    QTest::newRow("side 3") << none << QVariant("3") << none << fallback << -1 << true;
    QTest::newRow("side 7 typed") << none << QVariant(7) << none << fallback << -1 << true;
    QTest::newRow("side -2") << none << QVariant("-2") << none << fallback << -1 << true;
    // QVariant::toInt gives 0 for text it can't read, and 0 is a real side. The expected -1
    // therefore depends on telling a failed conversion from a stored 0.
    QTest::newRow("side abc") << none << QVariant("abc") << none << fallback << -1 << true;
    QTest::newRow("side 2abc") << none << QVariant("2abc") << none << fallback << -1 << true;
    QTest::newRow("side empty") << none << QVariant("") << none << fallback << -1 << true;

    QTest::newRow("showall banana") << none << none << QVariant("banana") << fallback << -1 << true;
    // QVariant::toBool would read an empty string as false; the default, true, is expected
    // instead.
    QTest::newRow("showall empty") << none << none << QVariant("") << fallback << -1 << true;
    QTest::newRow("showall a rectangle")
        << none << none << QVariant(QRect(0, 0, 86, 32)) << fallback << -1 << true;
}

void tst_storedstate::storedState()
{
    QFETCH(QVariant, geometry);
    QFETCH(QVariant, side);
    QFETCH(QVariant, showall);
    QFETCH(QRect, expectedGeometry);
    QFETCH(int, expectedSide);
    QFETCH(bool, expectedShowall);

    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no arguments.
    const StoredState state = ::storedState(geometry, side, showall, QRect(924, 668, 86, 32));
    QCOMPARE(state.geometry, expectedGeometry);
    QCOMPARE(state.side, expectedSide);
    QCOMPARE(state.showall, expectedShowall);
}

// Where the store goes, from $XDG_CONFIG_HOME, $HOME and the password
// database's home: never into the filesystem's root.
void tst_storedstate::home_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("config");

    // Held as int to match the "kind" column, so the enum needs no meta-type; home() casts the
    // result the same way.
    const int toolkit = StoreHome::Toolkit;
    const int password = StoreHome::Password;
    const int nowhere = StoreHome::Nowhere;
    QTest::newRow("both set") << "/x/cfg" << "/home/ann" << "/home/ann" << toolkit << QString();
    // An absolute XDG_CONFIG_HOME is enough, even with no home known.
    QTest::newRow("only XDG_CONFIG_HOME") << "/x/cfg" << "" << "" << toolkit << QString();
    // A usable HOME wins over a different home in the password database.
    QTest::newRow("only HOME") << "" << "/home/ann" << "/elsewhere" << toolkit << QString();
    // Of the three kinds, this one alone comes with a path; the others leave config empty.
    QTest::newRow("neither: the password database's")
        << "" << "" << "/home/ann" << password << "/home/ann/.config";
    // A HOME of "/" counts as unset. The trailing slash of the fallback is dropped, so the path
    // has no double slash.
    QTest::newRow("HOME is the root") << "" << "/" << "/home/ann/" << password
                                      << "/home/ann/.config";
    QTest::newRow("HOME relative") << "" << "ann" << "/home/ann" << password << "/home/ann/.config";
    QTest::newRow("no home at all") << "" << "" << "" << nowhere << QString();
    QTest::newRow("the root's home is the root") << "" << "" << "/" << nowhere << QString();
    // Both spellings mean "/", so a plain comparison with "/" would miss them.
    QTest::newRow("the root spelt twice") << "" << "//" << "/./" << nowhere << QString();
    QTest::newRow("a relative home") << "" << "" << "home" << nowhere << QString();
}

void tst_storedstate::home()
{
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, password);
    QFETCH(int, kind);
    QFETCH(QString, config);

    const StoreHome where = storeHome(xdg, home, password);
    QCOMPARE(int(where.kind), kind);
    // QString() compares equal to an empty string, so a null and an empty config both pass.
    QCOMPARE(where.config, config);
}

QTEST_APPLESS_MAIN(tst_storedstate)
#include "tst_storedstate.moc"
