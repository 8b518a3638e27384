// Which mouse buttons drag the gauge and the process window. Events go
// through the window system layer (press, moves with the button held,
// release), as a real pointer's would, so the buttons a move carries are the
// ones the press left held.
#define QTEST_QPA_MOUSE_HANDLING
#include "monitorwindow.h"
#include "monitot.h"
#include "settingsstore.h"
#include "testaccess.h"

#include <QFile>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Presses `button` at `grip` inside `w`, moves the pointer by `by` in five
// steps with the button held, and releases it there. Positions are given to
// the window as they stand at each step, so a window that follows the
// pointer keeps it at the same spot.
void dragWith(QWidget *w, Qt::MouseButton button, QPoint grip, QPoint by)
{
    QWindow *window = w->windowHandle();
    const QPoint start = window->mapToGlobal(grip);
    QTest::mousePress(window, button, Qt::NoModifier, grip);
    QPoint global = start;
    for (int step = 1; step <= 5; ++step) {
        global = start + by * step / 5;
        QTest::mouseMove(window, window->mapFromGlobal(global));
    }
    QTest::mouseRelease(window, button, Qt::NoModifier, window->mapFromGlobal(global));
}

} // namespace

class tst_buttons : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gaugeDrag_data();
    void gaugeDrag();
    void windowDrag_data();
    void windowDrag();

private:
    std::unique_ptr<monitot> gauge;
};

void tst_buttons::init()
{
    QFile::remove(storePath());
    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    gauge->show();
    QVERIFY(QTest::qWaitForWindowExposed(gauge.get()));
    // Floating, clear of every edge, with room to be dragged.
    gauge->move(300, 300);
    QTRY_COMPARE(gauge->windowHandle()->position(), QPoint(300, 300));
}

void tst_buttons::cleanup()
{
    gauge.reset();
    QFile::remove(storePath());
}

void tst_buttons::gaugeDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("drags");

    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
    QTest::newRow("back") << int(Qt::BackButton) << false;
}

// The left button carries the gauge along and its drop is stored; any other
// leaves it where it was, stores nothing and opens no process window.
void tst_buttons::gaugeDrag()
{
    QFETCH(int, button);
    QFETCH(bool, drags);

    const QPoint before = gauge->pos();
    dragWith(gauge.get(), Qt::MouseButton(button), QPoint(10, 10), QPoint(120, 60));

    QCOMPARE(gauge->pos(), drags ? before + QPoint(120, 60) : before);
    QCOMPARE(QFile::exists(storePath()), drags);
    QVERIFY(!TestAccess::killer(*gauge)->isVisible());
}

void tst_buttons::windowDrag_data()
{
    gaugeDrag_data();
}

// The process window is dragged by its background (left of the close
// button, above the table), with the left button only.
void tst_buttons::windowDrag()
{
    QFETCH(int, button);
    QFETCH(bool, drags);

    monitorwindow *w = TestAccess::killer(*gauge);
    w->move(100, 100);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPoint grip(150, 8);
    QCOMPARE(w->childAt(grip), nullptr);

    const QPoint before = w->pos();
    dragWith(w, Qt::MouseButton(button), grip, QPoint(-40, 90));
    QCOMPARE(w->pos(), drags ? before + QPoint(-40, 90) : before);
}

QTEST_MAIN(tst_buttons)
#include "tst_buttons.moc"
