// The memory ball's textures, read back through the compiled resource
// collection exactly as the gauge opens them. The gauge shows a 30-row window
// of an image: its upper half must read as an empty ball, its lower half as
// liquid, with a visible surface where they meet.
#include <QImage>
#include <QString>
#include <QVector>
#include <QtTest>

namespace {

const int Width = 34;
const int Height = 60;
const int Half = 30;

struct Anchor
{
    int row;
    QRgb colour;
};

// Per image, the rows whose colours are fixed; every channel runs linearly
// from one anchor to the next, equal neighbours making a plateau. Nothing runs
// from row 29 to row 30: that is the jump at the liquid's surface.
struct Texture
{
    const char *path;
    QVector<Anchor> anchors;
};

const QVector<Texture> &textures()
{
    static const QVector<Texture> all = {
        {":/green.png",
         {{0, 0x187041},
          {26, 0x219a5a},
          {29, 0x219a5a},
          {30, 0x2bec77},
          {33, 0x2bec77},
          {59, 0x1fb148}}},
        {":/yellow.png",
         {{0, 0x532100}, {29, 0xbd4c00}, {30, 0xff9300}, {50, 0xff6600}, {59, 0xff6600}}},
        {":/red.png", {{0, 0x5a0000}, {29, 0xaf0000}, {30, 0xff2c2c}, {59, 0xff0e0e}}},
    };
    return all;
}

int channelAt(int from, int to, int step, int steps)
{
    return qRound(from + double(to - from) * step / steps);
}

// The colour a row should have: exact on an anchor, else on the straight run
// between the anchors around it within the same half.
QRgb expectedColour(const QVector<Anchor> &anchors, int row)
{
    for (int i = 0; i + 1 < anchors.size(); ++i) {
        const Anchor &a = anchors[i];
        const Anchor &b = anchors[i + 1];
        if (row == a.row)
            return qRgb(qRed(a.colour), qGreen(a.colour), qBlue(a.colour));
        if (row > a.row && row < b.row && (a.row >= Half || b.row < Half)) {
            const int steps = b.row - a.row;
            const int step = row - a.row;
            return qRgb(channelAt(qRed(a.colour), qRed(b.colour), step, steps),
                        channelAt(qGreen(a.colour), qGreen(b.colour), step, steps),
                        channelAt(qBlue(a.colour), qBlue(b.colour), step, steps));
        }
    }
    const QRgb last = anchors.last().colour;
    return qRgb(qRed(last), qGreen(last), qBlue(last));
}

// Perceived brightness (ITU-R BT.601 weights, scaled by 1000).
int luma(QRgb c)
{
    return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c);
}

QString hex(QRgb c)
{
    return QString::asprintf("#%02x%02x%02x/%d", qRed(c), qGreen(c), qBlue(c), qAlpha(c));
}

void addPathRows()
{
    QTest::addColumn<QString>("path");
    for (const Texture &t : textures())
        QTest::newRow(t.path) << QString::fromLatin1(t.path);
}

} // namespace

class tst_textures : public QObject
{
    Q_OBJECT

private slots:
    void format_data() { addPathRows(); }
    void format();
    void halves_data() { addPathRows(); }
    void halves();
    void rowColour_data();
    void rowColour();
    void sharpMatchesPlain_data() { addPathRows(); }
    void sharpMatchesPlain();
};

// Size, 8-bit RGBA, fully opaque, one colour per row.
void tst_textures::format()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path + " does not load from the resources"));
    QCOMPARE(image.size(), QSize(Width, Height));
    QVERIFY2(image.hasAlphaChannel(), "no alpha channel: not an RGBA image");
    QCOMPARE(image.depth(), 32); // 8 bits for each of the four channels

    for (int y = 0; y < Height; ++y) {
        const QRgb first = image.pixel(0, y);
        for (int x = 0; x < Width; ++x) {
            const QRgb p = image.pixel(x, y);
            QVERIFY2(
                qAlpha(p) == 255,
                qPrintable(QString("pixel (%1,%2) is %3, not opaque").arg(x).arg(y).arg(hex(p))));
            QVERIFY2(p == first,
                     qPrintable(QString("row %1 is not one colour: %2 at x=0, %3 at x=%4")
                                    .arg(y)
                                    .arg(hex(first), hex(p))
                                    .arg(x)));
        }
    }
}

// Every row of the empty upper half is darker than every row of the liquid,
// so whatever window the gauge cuts, the liquid stands out; and the surface
// itself is a step up in brightness from row 29 to row 30.
void tst_textures::halves()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.height(), Height);

    int brightestDark = 0;
    int darkRow = -1;
    for (int y = 0; y < Half; ++y) {
        if (luma(image.pixel(0, y)) > brightestDark) {
            brightestDark = luma(image.pixel(0, y));
            darkRow = y;
        }
    }
    int dimmestBright = INT_MAX;
    int brightRow = -1;
    for (int y = Half; y < Height; ++y) {
        if (luma(image.pixel(0, y)) < dimmestBright) {
            dimmestBright = luma(image.pixel(0, y));
            brightRow = y;
        }
    }
    QVERIFY2(brightestDark < dimmestBright,
             qPrintable(QString("upper row %1 (%2) is not darker than lower row %3 (%4)")
                            .arg(darkRow)
                            .arg(hex(image.pixel(0, darkRow)))
                            .arg(brightRow)
                            .arg(hex(image.pixel(0, brightRow)))));

    for (int dark : {0, Half - 1}) {
        for (int bright : {Half, Height - 1}) {
            QVERIFY2(luma(image.pixel(0, dark)) < luma(image.pixel(0, bright)),
                     qPrintable(QString("row %1 (%2) is not darker than row %3 (%4)")
                                    .arg(dark)
                                    .arg(hex(image.pixel(0, dark)))
                                    .arg(bright)
                                    .arg(hex(image.pixel(0, bright)))));
        }
    }

    const QRgb above = image.pixel(0, Half - 1);
    const QRgb below = image.pixel(0, Half);
    QVERIFY2(qRed(below) >= qRed(above) && qGreen(below) >= qGreen(above)
                 && qBlue(below) >= qBlue(above) && luma(below) > luma(above),
             qPrintable(QString("no step up at the surface: row 29 %1, row 30 %2")
                            .arg(hex(above), hex(below))));
}

// Every row against the anchored colours and the linear runs between them,
// plateaus included, within one level per channel.
void tst_textures::rowColour_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("row");
    QTest::addColumn<QRgb>("expected");
    for (const Texture &t : textures()) {
        for (int row = 0; row < Height; ++row)
            QTest::addRow("%s row %d", t.path, row)
                << QString::fromLatin1(t.path) << row << expectedColour(t.anchors, row);
    }
}

void tst_textures::rowColour()
{
    QFETCH(QString, path);
    QFETCH(int, row);
    QFETCH(QRgb, expected);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(row < image.height());

    const QRgb actual = image.pixel(0, row);
    const bool close = qAbs(qRed(actual) - qRed(expected)) <= 1
                       && qAbs(qGreen(actual) - qGreen(expected)) <= 1
                       && qAbs(qBlue(actual) - qBlue(expected)) <= 1;
    QVERIFY2(
        close,
        qPrintable(QString("row %1 is %2, expected %3").arg(row).arg(hex(actual), hex(expected))));
}

// The image drawn on screens at twice the scale: twice the size, opaque,
// one colour per row; row 2r is the plain image's row r, each row between
// lies between its neighbours (half a step of the run), and the last row of
// each half repeats the one above it, so the surface stays one clean step.
void tst_textures::sharpMatchesPlain()
{
    QFETCH(QString, path);
    const QImage plain(path);
    const QString sharpPath =
        QString(path).replace(QLatin1String(".png"), QLatin1String("@2x.png"));
    const QImage sharp(sharpPath);
    QVERIFY2(!sharp.isNull(), qPrintable(sharpPath + " does not load from the resources"));
    QCOMPARE(sharp.size(), QSize(2 * Width, 2 * Height));
    QCOMPARE(sharp.depth(), 32);

    for (int y = 0; y < 2 * Height; ++y) {
        const QRgb first = sharp.pixel(0, y);
        for (int x = 0; x < 2 * Width; ++x)
            QVERIFY2(
                sharp.pixel(x, y) == first && qAlpha(first) == 255,
                qPrintable(QString("%1 row %2 is not one opaque colour").arg(sharpPath).arg(y)));
    }
    for (int r = 0; r < Height; ++r)
        QVERIFY2(sharp.pixel(0, 2 * r) == plain.pixel(0, r),
                 qPrintable(QString("row %1 is %2, plain row %3 is %4")
                                .arg(2 * r)
                                .arg(hex(sharp.pixel(0, 2 * r)))
                                .arg(r)
                                .arg(hex(plain.pixel(0, r)))));
    for (int y = 1; y < 2 * Height; y += 2) {
        const QRgb row = sharp.pixel(0, y);
        if (y == 2 * Half - 1 || y == 2 * Height - 1) {
            QCOMPARE(hex(row), hex(sharp.pixel(0, y - 1)));
            continue;
        }
        const QRgb before = sharp.pixel(0, y - 1);
        const QRgb after = sharp.pixel(0, y + 1);
        const auto between = [](int c, int a, int b) { return c >= qMin(a, b) && c <= qMax(a, b); };
        QVERIFY2(between(qRed(row), qRed(before), qRed(after))
                     && between(qGreen(row), qGreen(before), qGreen(after))
                     && between(qBlue(row), qBlue(before), qBlue(after)),
                 qPrintable(QString("row %1 (%2) is not between %3 and %4")
                                .arg(y)
                                .arg(hex(row), hex(before), hex(after))));
    }
}

QTEST_GUILESS_MAIN(tst_textures)
#include "tst_textures.moc"
