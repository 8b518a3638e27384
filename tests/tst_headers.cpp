// The process window's sort buttons over the CPU and memory columns, under
// each widget style a desktop brings (Breeze, Adwaita, Fusion): each label
// fits whole within what the style leaves for it inside the button, and the
// button keeps its column's width. A style that is not installed is skipped,
// named.
#include "monitorwindow.h"
#include "processlayout.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QtTest>

class tst_headers : public QObject
{
    Q_OBJECT

private slots:
    void labelsFit_data();
    void labelsFit();
};

void tst_headers::labelsFit_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");

    for (const char *style : {"Breeze", "Adwaita", "Fusion"}) {
        QTest::addRow("%s, CPU", style)
            << style << "pushButton_2" << QStringLiteral("CPU%") << cpuColumnWidth;
        QTest::addRow("%s, memory", style)
            << style << "pushButton_3" << QStringLiteral("内存%") << memColumnWidth;
    }
}

void tst_headers::labelsFit()
{
    QFETCH(QString, style);
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(int, width);

    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP(qPrintable(QStringLiteral("the %1 style is not installed (installed: %2)")
                             .arg(style, QStyleFactory::keys().join(QStringLiteral(", ")))));
    QApplication::setStyle(QStyleFactory::create(style));
    QVERIFY(QApplication::style()->objectName().compare(style, Qt::CaseInsensitive) == 0);

    monitorwindow window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPushButton *header = window.findChild<QPushButton *>(button);
    QVERIFY(header);
    QCOMPARE(header->text(), label);
    QCOMPARE(header->width(), width);

    // What the style leaves for the label inside the button, asked as it is
    // when the button is drawn.
    QStyleOptionButton option;
    option.initFrom(header);
    option.text = header->text();
    option.features = header->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QRect contents =
        header->style()->subElementRect(QStyle::SE_PushButtonContents, &option, header);
    const QFontMetrics metrics(header->font());
    const int text = metrics.horizontalAdvance(label);
    QVERIFY2(text <= contents.width(),
             qPrintable(QStringLiteral("\"%1\" is %2 px wide; the style leaves %3 px of the %4")
                            .arg(label)
                            .arg(text)
                            .arg(contents.width())
                            .arg(header->width())));
    QVERIFY(header->rect().contains(contents));
    QVERIFY(metrics.height() <= contents.height() + 2);
}

QTEST_MAIN(tst_headers)
#include "tst_headers.moc"
