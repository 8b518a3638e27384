// The colour scale shared by the gauge's ball and the process window: which
// texture, which window of it and which window colour a memory figure gets.
// The thresholds sit at 65 and 80, so the rows straddle both of them.
#include "theme.h"

#include <QString>
#include <QtTest>

Q_DECLARE_METATYPE(MemLevel)

class tst_theme : public QObject
{
    Q_OBJECT

private slots:
    void scale_data();
    void scale();
    void textureWindow_data();
    void textureWindow();
    void styleSheet_data();
    void styleSheet();
};

void tst_theme::scale_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<MemLevel>("level");
    QTest::addColumn<QString>("texture");
    QTest::addColumn<QString>("colour");

    const QString green = QStringLiteral("rgb(50, 162, 106)");
    const QString yellow = QStringLiteral("rgb(233, 119, 57)");
    const QString red = QStringLiteral("rgb(179, 10, 13)");

    QTest::newRow("0") << 0 << MemLevel::Green << ":/green.png" << green;
    QTest::newRow("64") << 64 << MemLevel::Green << ":/green.png" << green;
    QTest::newRow("65") << 65 << MemLevel::Yellow << ":/yellow.png" << yellow;
    QTest::newRow("79") << 79 << MemLevel::Yellow << ":/yellow.png" << yellow;
    QTest::newRow("80") << 80 << MemLevel::Red << ":/red.png" << red;
    QTest::newRow("100") << 100 << MemLevel::Red << ":/red.png" << red;
    // Nothing outside 0-100 is expected, but "any other value" is green and
    // everything above 79 is red.
    QTest::newRow("-1") << -1 << MemLevel::Green << ":/green.png" << green;
    QTest::newRow("101") << 101 << MemLevel::Red << ":/red.png" << red;
}

void tst_theme::scale()
{
    QFETCH(int, percent);
    QFETCH(MemLevel, level);
    QFETCH(QString, texture);
    QFETCH(QString, colour);

    QCOMPARE(memLevel(percent), level);
    QCOMPARE(textureFor(percent), texture);
    QCOMPARE(themeColour(percent), colour);
}

void tst_theme::textureWindow_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("row");

    // percent * 30 / 100, truncated: 33 % is 990 / 100 = 9, not 10.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("33") << 33 << 9;
    QTest::newRow("50") << 50 << 15;
    QTest::newRow("99") << 99 << 29;
    QTest::newRow("100") << 100 << 30;
}

void tst_theme::textureWindow()
{
    QFETCH(int, percent);
    QFETCH(int, row);

    QCOMPARE(textureRow(percent), row);
}

void tst_theme::styleSheet_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("sheet");

    // Sixteen spaces between the two rules; the kill button's text takes the
    // window's background colour.
    QTest::newRow("green")
        << 0
        << "#monitorwindow{ background-color:rgb(50, 162, 106); }                "
           "#pushButton{ color:rgb(50, 162, 106); }";
    QTest::newRow("yellow")
        << 65
        << "#monitorwindow{ background-color:rgb(233, 119, 57); }                "
           "#pushButton{ color:rgb(233, 119, 57); }";
    QTest::newRow("red") << 80
                         << "#monitorwindow{ background-color:rgb(179, 10, 13); }                "
                            "#pushButton{ color:rgb(179, 10, 13); }";
}

void tst_theme::styleSheet()
{
    QFETCH(int, percent);
    QFETCH(QString, sheet);

    QCOMPARE(themeStyleSheet(percent), sheet);

    // The template itself: 78 characters once the two colours are taken out.
    QString bare = sheet;
    bare.replace(themeColour(percent), QString());
    QCOMPARE(bare.size(), 78 - 4);
    const QString gap = QStringLiteral("}") + QString(16, QLatin1Char(' ')) + QStringLiteral("#");
    QVERIFY(bare.contains(gap));
}

QTEST_APPLESS_MAIN(tst_theme)
#include "tst_theme.moc"
