// The gauge on a screen that draws two device pixels per pixel, as a desktop
// at 200 % does: the same geometry in pixels, the ball drawn from the
// textures made at twice the resolution, and a process window that still
// opens wholly in sight on the smaller logical screen.
#include "monitorwindow.h"
#include "monitot.h"
#include "testaccess.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class tst_scale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ballFromSharpTexture_data();
    void ballFromSharpTexture();
    void processWindowInSight();

private:
    std::unique_ptr<QTemporaryDir> config;
};

void tst_scale::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void tst_scale::init()
{
    // Each gauge stores its place when it goes: every case starts afresh.
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config->path());
}

void tst_scale::ballFromSharpTexture_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("texture");
    QTest::addColumn<bool>("showall");
    QTest::addColumn<int>("side");

    QTest::newRow("expanded, 33 %") << 33 << ":/green@2x.png" << true << -1;
    QTest::newRow("expanded, 70 %") << 70 << ":/yellow@2x.png" << true << -1;
    QTest::newRow("right tab, 90 %") << 90 << ":/red@2x.png" << false << 2;
}

// Down a column left of the figure, inside the ball, every device row shows
// its own row of the sharp texture: the rows between the plain texture's
// rows are there, not doubled ones.
void tst_scale::ballFromSharpTexture()
{
    QFETCH(int, percent);
    QFETCH(QString, texture);
    QFETCH(bool, showall);
    QFETCH(int, side);

    monitot gauge(nullptr);
    TestAccess::timer(gauge)->stop();
    TestAccess::mempercent(gauge) = percent;
    TestAccess::showall(gauge) = showall;
    TestAccess::side(gauge) = side;
    gauge.resize(showall ? QSize(86, 32) : QSize(18, 32));
    QCOMPARE(gauge.devicePixelRatioF(), 2.0);

    const QImage image = gauge.grab().toImage();
    QCOMPARE(image.size(), showall ? QSize(172, 64) : QSize(36, 64));

    const QImage sharp(texture);
    QCOMPARE(sharp.size(), QSize(68, 120));
    const int start = 2 * (percent * 30 / 100);
    const int x = 12; // 6 px into the ball, left of the figure
    int between = 0;  // rows that a doubled plain texture would get wrong
    for (int y = 14; y <= 50; ++y) {
        if (!showall && y >= 2 * 10 && y < 2 * 22)
            continue; // the tab's figure covers the whole column there
        const QRgb expected = sharp.pixel(0, start + y);
        const QRgb found = image.pixel(x, y);
        QVERIFY2(qRed(found) == qRed(expected) && qGreen(found) == qGreen(expected)
                     && qBlue(found) == qBlue(expected),
                 qPrintable(QStringLiteral("device row %1: %2, texture row %3 is %4")
                                .arg(y)
                                .arg(found, 8, 16)
                                .arg(start + y)
                                .arg(expected, 8, 16)));
        if (y % 2 && sharp.pixel(0, start + y) != sharp.pixel(0, start + y - 1))
            ++between;
    }
    QVERIFY(between > 0);
}

// At twice the scale the offscreen screen's 800 x 600 are 400 x 300 pixels:
// lower than the 320 px process window, which fits neither below nor above
// the gauge at the default spot. It opens beside it, on its left, with its
// top, with the buttons, on the screen, and the gauge in sight.
void tst_scale::processWindowInSight()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screen, QRect(0, 0, 400, 300));

    monitot gauge(nullptr);
    TestAccess::timer(gauge)->stop();
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCOMPARE(gauge.geometry(), QRect(300, 200, 86, 32));

    QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    monitorwindow *window = TestAccess::killer(gauge);
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry(), QRect(66, 0, 230, 320));
    QVERIFY(!window->geometry().intersects(gauge.geometry()));
}

int main(int argc, char **argv)
{
    // Set before the application exists, as a user's environment would.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_scale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale.moc"
