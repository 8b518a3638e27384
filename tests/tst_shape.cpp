// The gauge's window where no compositing manager blends it with the
// desktop: cut to what it draws, so the desktop shows through the rounded
// corners instead of black. Whole, with its translucent edges, where one
// runs. A fake says which; the drawn pixels are read back at each scale.
#include "compositor.h"
#include "gaugeface.h"
#include "monitot.h"
#include "testaccess.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QtMath>
#include <QtTest>

namespace {

// Says what the test tells it to.
class FakeCompositor : public Compositor
{
public:
    bool running = true;
    bool active() const override { return running; }
    void set(bool on)
    {
        running = on;
        emit changed(on);
    }
};

// The gauge as it draws itself at `ratio` device pixels per pixel, on
// nothing: what it leaves translucent has alpha 0.
QImage drawn(monitot &gauge, qreal ratio)
{
    QImage image(gauge.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    gauge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Every pixel that is drawn over wholly (each of its device pixels opaque)
// is in `mask`, and every one left bare (each of them transparent) is out of
// it. Pixels on the antialiased edge may be either. Empty when so, else the
// first pixel that breaks it.
QString mismatch(const QImage &image, qreal ratio, const QRegion &mask, QSize size)
{
    QVector<int> lowest(size.width() * size.height(), 255);
    QVector<int> highest(size.width() * size.height(), 0);
    for (int dy = 0; dy < image.height(); ++dy) {
        for (int dx = 0; dx < image.width(); ++dx) {
            // The pixel whose area holds this device pixel's centre.
            const int x = qFloor((dx + 0.5) / ratio);
            const int y = qFloor((dy + 0.5) / ratio);
            if (x >= size.width() || y >= size.height())
                continue;
            const int alpha = qAlpha(image.pixel(dx, dy));
            const int i = y * size.width() + x;
            lowest[i] = qMin(lowest[i], alpha);
            highest[i] = qMax(highest[i], alpha);
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int i = y * size.width() + x;
            const bool in = mask.contains(QPoint(x, y));
            if (lowest[i] == 255 && !in)
                return QStringLiteral("(%1, %2) is drawn, and cut away").arg(x).arg(y);
            if (highest[i] == 0 && in)
                return QStringLiteral("(%1, %2) is bare, and kept").arg(x).arg(y);
        }
    }
    return QString();
}

// The same for the cut made on X, in device pixels: each opaque device pixel
// is in `runs`, each transparent one out.
QString deviceMismatch(const QImage &image, const QVector<QRect> &runs)
{
    QRegion cut;
    cut.setRects(runs.constData(), runs.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            const bool in = cut.contains(QPoint(x, y));
            if (alpha == 255 && !in)
                return QStringLiteral("device pixel (%1, %2) is drawn, and cut away").arg(x).arg(y);
            if (alpha == 0 && in)
                return QStringLiteral("device pixel (%1, %2) is bare, and kept").arg(x).arg(y);
        }
    }
    return QString();
}

} // namespace

class tst_shape : public QObject
{
    Q_OBJECT

private slots:
    void cutToWhatItDraws_data();
    void cutToWhatItDraws();
    void followsTheFaceAlone();
};

void tst_shape::cutToWhatItDraws_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("showall");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("corner"); // a pixel of the window the face leaves bare
    QTest::addColumn<QPoint>("inside"); // one it covers

    const struct
    {
        const char *name;
        int side;
        bool showall;
        QSize size;
        QPoint corner;
        QPoint inside;
    } faces[] = {
        {"whole gauge", -1, true, QSize(86, 32), QPoint(85, 0), QPoint(43, 16)},
        {"left tab", 0, false, QSize(18, 32), QPoint(17, 31), QPoint(2, 16)},
        {"top tab", 1, false, QSize(32, 18), QPoint(0, 17), QPoint(16, 2)},
        {"right tab", 2, false, QSize(18, 32), QPoint(0, 0), QPoint(15, 16)},
        // Half way through an unfold on the right edge.
        {"right, unfolding", 2, true, QSize(52, 32), QPoint(0, 31), QPoint(50, 16)},
    };
    for (const auto &face : faces) {
        for (qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("%s at %g", face.name, ratio)
                << face.side << face.showall << face.size << ratio << face.corner << face.inside;
    }
}

void tst_shape::cutToWhatItDraws()
{
    QFETCH(int, side);
    QFETCH(bool, showall);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, corner);
    QFETCH(QPoint, inside);

    FakeCompositor compositor;
    monitot gauge(nullptr);
    TestAccess::timer(gauge)->stop();
    TestAccess::watchcompositor(gauge, &compositor);
    TestAccess::side(gauge) = side;
    TestAccess::showall(gauge) = showall;
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    gauge.resize(size);

    // With a compositor: whole, so the edges blend with the desktop.
    const QImage image = drawn(gauge, ratio);
    QVERIFY(gauge.mask().isEmpty());

    // It stops: cut to the drawn pixels.
    compositor.set(false);
    const QRegion mask = gauge.mask();
    QVERIFY(!mask.isEmpty());
    QVERIFY(!mask.contains(corner));
    QVERIFY(mask.contains(inside));
    QVERIFY(QRect(QPoint(0, 0), size).contains(mask.boundingRect()));
    const QString wrong = mismatch(image, ratio, mask, size);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The finer cut on X.
    const QVector<QRect> fine = faceShape(gaugeFace(side, showall), image.size(), ratio);
    const QString wrongFine = deviceMismatch(image, fine);
    QVERIFY2(wrongFine.isEmpty(), qPrintable(wrongFine));

    // It starts again: whole again.
    compositor.set(true);
    QVERIFY(gauge.mask().isEmpty());
}

// A tab drawn unfolded (one dragged off its edge and back) changes its face
// and not its size: the cut follows the face.
void tst_shape::followsTheFaceAlone()
{
    FakeCompositor compositor;
    compositor.running = false;
    monitot gauge(nullptr);
    TestAccess::timer(gauge)->stop();
    TestAccess::watchcompositor(gauge, &compositor);
    TestAccess::side(gauge) = 1;
    TestAccess::showall(gauge) = true;
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    gauge.resize(32, 18);
    drawn(gauge, 1);
    const QRegion unfolded = gauge.mask();

    TestAccess::showall(gauge) = false;
    drawn(gauge, 1);
    const QRegion folded = gauge.mask();
    QVERIFY(folded != unfolded);
    // The pixels as drawn uncut: the painter is clipped to the cut.
    compositor.set(true);
    const QImage image = drawn(gauge, 1);
    const QString wrong = mismatch(image, 1, folded, QSize(32, 18));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(tst_shape)
#include "tst_shape.moc"
