// The process window as the gauge builds it: its form, the refresh fed by
// captured ps output (bash runs whatever pipeline it is handed, here a `cat`
// of a fixture), the timer, the sort and close buttons, dragging, selecting
// and ticking rows with real mouse clicks.
#include "monitorwindow.h"
#include "monitot.h"
#include "processrows.h"
#include "processtable.h"
#include "procfs.h"
#include "testaccess.h"
#include "toolrun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString byMemory = psPipeline(ProcessOrder::ByMemory);
const QString byCpu = psPipeline(ProcessOrder::ByCpu);

QString fixturePath(const QString &name)
{
    return QStringLiteral(FIXTURES_DIR "/ps/") + name;
}

QString catFixture(const QString &name)
{
    return QStringLiteral("cat '%1'").arg(fixturePath(name));
}

QString themeSheet(const QString &colour)
{
    return QStringLiteral(
               "#monitorwindow{ background-color:%1; }                #pushButton{ color:%1; }")
        .arg(colour);
}

QPushButton *button(monitorwindow *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

QStringList pidsOf(QTableWidget *table)
{
    QStringList pids;
    for (int r = 0; r < table->rowCount(); ++r)
        pids.append(pidAt(table, r));
    return pids;
}

int rowOf(QTableWidget *table, const QString &pid)
{
    return pidsOf(table).indexOf(pid);
}

// Filled by the real pipeline: up to fifteen rows (a small container may
// run fewer processes), each with its pid.
bool filledFromPs(QTableWidget *table)
{
    static const QRegularExpression decimal(QStringLiteral("\\A[1-9][0-9]*\\z"));
    if (table->rowCount() < 1 || table->rowCount() > 15)
        return false;
    for (const QString &pid : pidsOf(table)) {
        if (!decimal.match(pid).hasMatch())
            return false;
    }
    return true;
}

QList<int> selectedRows(QTableWidget *table)
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rows whose box is ticked, by pid, top to bottom.
QStringList tickedPids(QTableWidget *table)
{
    QStringList pids;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *box = table->item(r, 3);
        if (box && box->data(Qt::CheckStateRole).toInt() == Qt::Checked)
            pids.append(pidAt(table, r));
    }
    return pids;
}

void clickCell(QTableWidget *table, const QPoint &at)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void sendMove(QWidget *w, const QPoint &global, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

class tst_monitorwindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form_data();
    void form();
    void afterConstruction();
    void refreshFromFixture_data();
    void refreshFromFixture();
    void theme_data();
    void theme();
    void ticksAfterRefresh_data();
    void ticksAfterRefresh();
    void selectionFollowsPid();
    void selectionWithoutItems();
    void timerAndHiding_data();
    void timerAndHiding();
    void overrunningPipeline();
    void sortButtons();
    void dragging();
    void clickOutsideTickColumn_data();
    void clickOutsideTickColumn();
    void tickAndUntick();

private:
    // Builds the gauge and shows its process window, the gauge's own tick
    // stopped so it neither hides the window nor resamples memory.
    monitorwindow *openWindow();
    // Refreshes the window from a captured ps output.
    void refreshFrom(const QString &fixture);

    std::unique_ptr<monitot> gauge;
    monitorwindow *window = nullptr;
};

void tst_monitorwindow::init()
{
    gauge = std::make_unique<monitot>();
    window = TestAccess::killer(*gauge);
    QVERIFY(window);
}

void tst_monitorwindow::cleanup()
{
    window = nullptr;
    gauge.reset();
}

monitorwindow *tst_monitorwindow::openWindow()
{
    TestAccess::timer(*gauge)->stop();
    // Opened as a click on the gauge opens it, where it is.
    PopupInput click;
    click.kind = PopupInput::Clicked;
    click.at = window->pos();
    window->feed(click);
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void tst_monitorwindow::refreshFrom(const QString &fixture)
{
    TestAccess::command(*window) = catFixture(fixture);
    window->getinfo();
}

void tst_monitorwindow::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<int>("pointSize"); // 0: the inherited font; -N: N pixels
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<QString>("text"); // the window: its title
    QTest::addColumn<QList<int>>("columnWidths");

    const int unbounded = QWIDGETSIZE_MAX;
    QTest::newRow("window") << "monitorwindow"
                            << "monitorwindow" << QSize(230, 320) << QSize(230, 320) << 0
                            << int(Qt::NoFocus) << false << QString() << QList<int>();
    QTest::newRow("kill") << "pushButton"
                          << "QPushButton" << QSize(0, 0) << QSize(unbounded, 30) << 12
                          << int(Qt::TabFocus) << false << QStringLiteral("杀 死") << QList<int>();
    QTest::newRow("close") << "pushButton_4"
                           << "QPushButton" << QSize(0, 0) << QSize(20, 20) << 14
                           << int(Qt::TabFocus) << true << QStringLiteral("×") << QList<int>();
    QTest::newRow("label") << "label"
                           << "QLabel" << QSize(116, 20) << QSize(116, 20) << 10 << int(Qt::NoFocus)
                           << false << QStringLiteral("进程-Top15") << QList<int>();
    // The sort buttons hold their columns' width whatever their label's, in a
    // font sized in pixels as the columns are (see tst_headers).
    QTest::newRow("sort by cpu") << "pushButton_2"
                                 << "QPushButton" << QSize(40, 20) << QSize(40, 20) << -12
                                 << int(Qt::TabFocus) << true << QStringLiteral("CPU%")
                                 << QList<int>();
    QTest::newRow("sort by memory")
        << "pushButton_3"
        << "QPushButton" << QSize(40, 20) << QSize(40, 20) << -12 << int(Qt::TabFocus) << true
        << QStringLiteral("内存%") << QList<int>();
    QTest::newRow("table") << "tableWidget"
                           << "QTableWidget" << QSize(230, 250) << QSize(230, 250) << 0
                           << int(Qt::StrongFocus) << false << QString()
                           << QList<int>{120, 40, 40, 30};
}

void tst_monitorwindow::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(int, pointSize);
    QFETCH(int, focus);
    QFETCH(bool, flat);
    QFETCH(QString, text);
    QFETCH(QList<int>, columnWidths);

    QWidget *widget = name == window->objectName() ? static_cast<QWidget *>(window)
                                                   : window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
    if (pointSize > 0)
        QCOMPARE(widget->font().pointSize(), pointSize);
    else if (pointSize < 0)
        QCOMPARE(widget->font().pixelSize(), -pointSize);
    QCOMPARE(int(widget->focusPolicy()), focus);

    if (auto *push = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(push->isFlat(), flat);
        QVERIFY(!push->isCheckable());
        QCOMPARE(push->text(), text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QVERIFY(!label->font().bold());
        QVERIFY(!label->font().italic());
    } else if (widget == window) {
        QCOMPARE(window->windowTitle(), text);
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowFlags(),
                 Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        QCOMPARE(window->parent(), gauge.get());
        QVERIFY(!window->testAttribute(Qt::WA_TranslucentBackground));
    }

    if (auto *table = qobject_cast<QTableWidget *>(widget)) {
        QCOMPARE(table->columnCount(), columnWidths.size());
        for (int c = 0; c < columnWidths.size(); ++c)
            QCOMPARE(table->horizontalHeader()->sectionSize(c), columnWidths.at(c));
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 25);
        QVERIFY(table->horizontalHeader()->isHidden());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->frameShape(), QFrame::NoFrame);
        QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

// The gauge builds the window, whose constructor fills the table once from
// the real pipeline while the gauge still reads 0 %, and puts it away: the
// timer is stopped, and nothing refreshes behind the user's back.
void tst_monitorwindow::afterConstruction()
{
    QTableWidget *table = tableOf(window);
    QVERIFY(window->isHidden());
    QVERIFY(!TestAccess::timer(*window)->isActive());
    QVERIFY(filledFromPs(table));
    QCOMPARE(TestAccess::command(*window), byMemory);
    QCOMPARE(window->styleSheet(), themeSheet(QStringLiteral("rgb(50, 162, 106)")));
    const QRect desktop = QApplication::desktop()->geometry();
    QCOMPARE(window->geometry(), QRect(desktop.width() - 120, desktop.height() - 120, 230, 320));

    auto *runner = window->findChild<ToolProcess *>();
    QVERIFY(runner);
    int started = 0;
    connect(runner, &ToolProcess::started, this, [&started] { ++started; });
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("sentinel")));

    // The gauge keeps ticking meanwhile, as it does on a desktop.
    QVERIFY(TestAccess::timer(*gauge)->isActive());
    // Longer than one refresh interval (3 s), with the event loop running:
    // what must not happen has had its chance. A slower or busier machine
    // can only let fewer events through in this time, never make a correct
    // window fail here.
    QTest::qWait(3500);

    QCOMPARE(started, 0);
    QVERIFY(table->item(0, 0));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("sentinel"));
    QVERIFY(window->isHidden());
}

void tst_monitorwindow::refreshFromFixture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pids");
    QTest::addColumn<QString>("names");

    QTest::newRow("memory order")
        << "machine-mem.txt"
        << "6758 6755 6759 6960 6966 1 6760 6970 1458 3512 6753 6754 6756 6969 6808"
        << "python3|two words|python3|[Root] cmake|[Root] moc|[Root] process_api|python3|[Root] ps|"
           "[Root] bash|[Root] bash|[Root] runuser|[Root] runuser|[Root] runuser|[Root] bash|"
           "[Root] bash";
    QTest::newRow("Root, rootx and root")
        << "usernames.txt"
        << "12428 12429 12430 1 12434 1458 10232 7868 7863 10234 10240 7856 7850 12432 12421"
        << "python3|python3|[Root] python3|[Root] process_api|[Root] ps|[Root] bash|[Root] bash|"
           "[Root] bash|[Root] bash|[Root] bash|[Root] bash|[Root] bash|[Root] bash|"
           "[Root] bash|[Root] bash";
}

void tst_monitorwindow::refreshFromFixture()
{
    QFETCH(QString, file);
    QFETCH(QString, pids);
    QFETCH(QString, names);

    QTableWidget *table = tableOf(window);
    refreshFrom(file);

    QCOMPARE(table->rowCount(), 15);
    QCOMPARE(pidsOf(table).join(QLatin1Char(' ')), pids);
    QStringList shown;
    for (int r = 0; r < table->rowCount(); ++r)
        shown.append(table->item(r, 0)->text());
    QCOMPARE(shown.join(QLatin1Char('|')), names);

    for (int r = 0; r < table->rowCount(); ++r) {
        const QColor background(r % 2 ? "#f5f5f5" : "#ffffff");
        for (int c = 0; c < 4; ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            QVERIFY(item);
            QCOMPARE(item->data(Qt::BackgroundRole).value<QColor>(), background);
        }
        // The command line single-spaced, without the padding of ps's 80
        // columns.
        QVERIFY(!table->item(r, 0)->toolTip().contains(QLatin1String("  ")));
        QVERIFY(!table->item(r, 0)->toolTip().endsWith(QLatin1Char(' ')));
        QCOMPARE(table->item(r, 1)->textAlignment(), int(Qt::AlignHCenter));
        QCOMPARE(table->item(r, 2)->textAlignment(), int(Qt::AlignHCenter));
        QVERIFY(!table->item(r, 1)->text().isEmpty());
        QVERIFY(!table->item(r, 2)->text().isEmpty());

        // Root's processes have no box to tick.
        const QTableWidgetItem *box = table->item(r, 3);
        const bool root = table->item(r, 0)->text().startsWith(QLatin1String("[Root] "));
        QCOMPARE(box->data(Qt::CheckStateRole).isValid(), !root);
        if (!root)
            QCOMPARE(box->checkState(), Qt::Unchecked);
        QVERIFY(box->text().isEmpty());
    }

    QCOMPARE(table->item(0, 1)->text(), file == "machine-mem.txt" ? "2.1" : "8.9");
    QCOMPARE(table->item(0, 2)->text(), file == "machine-mem.txt" ? "1.2" : "0.9");
    QVERIFY(TestAccess::keptlist(*window).isEmpty());
}

void tst_monitorwindow::theme_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("colour");

    QTest::newRow("0") << 0 << "rgb(50, 162, 106)";
    QTest::newRow("64") << 64 << "rgb(50, 162, 106)";
    QTest::newRow("65") << 65 << "rgb(233, 119, 57)";
    QTest::newRow("79") << 79 << "rgb(233, 119, 57)";
    QTest::newRow("80") << 80 << "rgb(179, 10, 13)";
}

// The window and the kill button's text take the colour of the gauge's
// memory figure at the time of the refresh.
void tst_monitorwindow::theme()
{
    QFETCH(int, percent);
    QFETCH(QString, colour);

    TestAccess::timer(*gauge)->stop();
    TestAccess::mempercent(*gauge) = percent;
    refreshFrom(QStringLiteral("machine-mem.txt"));

    QCOMPARE(window->styleSheet(), themeSheet(colour));
    QVERIFY(window->styleSheet().contains(QStringLiteral("background-color:") + colour));
    QVERIFY(window->styleSheet().contains(QStringLiteral("#pushButton{ color:") + colour));
}

void tst_monitorwindow::ticksAfterRefresh_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("kept, in table order, each once")
        << "machine-mem.txt" << QStringList{"6759", "6755", "6755", "6759"}
        << QStringList{"6755", "6759"};
    QTest::newRow("listed in another order")
        << "machine-cpu.txt" << QStringList{"6755", "6758", "6760", "6755"}
        << QStringList{"6760", "6758", "6755"};
    QTest::newRow("vanished pids dropped")
        << "usernames.txt" << QStringList{"6758", "12429", "6760"} << QStringList{"12429"};
    QTest::newRow("pid of a root row dropped")
        << "machine-mem.txt" << QStringList{"6960", "6758", "1"} << QStringList{"6758"};
    QTest::newRow("nothing left") << "usernames.txt" << QStringList{"6758", "6755"}
                                  << QStringList();
    QTest::newRow("exact strings only")
        << "machine-mem.txt" << QStringList{" 6758", "06755", "6759 ", "675"} << QStringList();
}

void tst_monitorwindow::ticksAfterRefresh()
{
    QFETCH(QString, file);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    QTableWidget *table = tableOf(window);
    TestAccess::setKilllist(*window, before);
    refreshFrom(file);

    QCOMPARE(TestAccess::killlist(*window), after);
    QCOMPARE(tickedPids(table), after);
    QVERIFY(TestAccess::keptlist(*window).isEmpty());

    // A second refresh keeps exactly the same ticks.
    refreshFrom(file);
    QCOMPARE(TestAccess::killlist(*window), after);
    QCOMPARE(tickedPids(table), after);
}

void tst_monitorwindow::selectionFollowsPid()
{
    QTableWidget *table = tableOf(window);
    refreshFrom(QStringLiteral("machine-mem.txt"));

    table->selectRow(0);
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6758"));

    // 6758 moves from the first row to the third.
    refreshFrom(QStringLiteral("machine-cpu.txt"));
    QCOMPARE(rowOf(table, QStringLiteral("6758")), 2);
    QCOMPARE(selectedRows(table), QList<int>{2});
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6758"));

    // 6960 (cmake) is only in the memory list.
    refreshFrom(QStringLiteral("machine-mem.txt"));
    table->selectRow(rowOf(table, QStringLiteral("6960")));
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6960"));

    refreshFrom(QStringLiteral("machine-cpu.txt"));
    QCOMPARE(rowOf(table, QStringLiteral("6960")), -1);
    QCOMPARE(selectedRows(table), QList<int>());
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6960"));

    refreshFrom(QStringLiteral("machine-mem.txt"));
    QCOMPARE(selectedRows(table), QList<int>{3});
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6960"));
}

// Rows without items (a refresh whose shell did not start leaves them so):
// selecting one has no pid to remember, and the last one is kept.
void tst_monitorwindow::selectionWithoutItems()
{
    QTableWidget *table = tableOf(window);
    refreshFrom(QStringLiteral("machine-mem.txt"));
    table->selectRow(1);
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6755"));

    table->clearContents();
    table->selectRow(4);
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6755"));
    table->setCurrentCell(-1, -1);
    table->clearSelection();
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6755"));
}

void tst_monitorwindow::timerAndHiding_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("close button") << true;
    QTest::newRow("stop_hide") << false;
}

void tst_monitorwindow::timerAndHiding()
{
    QFETCH(bool, closeButton);

    QVERIFY(openWindow());
    QTimer *timer = TestAccess::timer(*window);
    refreshFrom(QStringLiteral("machine-mem.txt"));
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 3000);
    QVERIFY(timer->isActive());
    TestAccess::setKilllist(*window, QStringList{"6758"});
    tableOf(window)->selectRow(2);

    if (closeButton)
        QTest::mouseClick(button(window, "pushButton_4"), Qt::LeftButton);
    else
        window->stop_hide();

    QVERIFY(!timer->isActive());
    QVERIFY(window->isHidden());
    // Hiding keeps what the user had.
    QCOMPARE(tableOf(window)->rowCount(), 15);
    QCOMPARE(TestAccess::killlist(*window), QStringList{"6758"});
    QCOMPARE(TestAccess::selectedpid(*window), QStringLiteral("6759"));
    QCOMPARE(TestAccess::command(*window), catFixture(QStringLiteral("machine-mem.txt")));

    // Putting away a window already away is harmless.
    window->stop_hide();
    QVERIFY(!timer->isActive());
    QVERIFY(window->isHidden());
}

// A pipeline that hangs is read when its wait runs out and ended together
// with everything it started.
void tst_monitorwindow::overrunningPipeline()
{
    QVERIFY(openWindow());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shellPid = dir.filePath(QStringLiteral("shell.pid"));
    const QString sleepPid = dir.filePath(QStringLiteral("sleep.pid"));
    TestAccess::command(*window) =
        QStringLiteral("echo $$ > '%1'; head -n 3 '%2'; printf 'nobody 6760 95.9 0.0 pyth'; "
                       "sleep 600 & echo $! > '%3'; wait")
            .arg(shellPid, fixturePath(QStringLiteral("machine-mem.txt")), sleepPid);

    QElapsedTimer clock;
    clock.start();
    window->getinfo();
    const qint64 took = clock.elapsed();

    // It waited its three seconds, and ended the ten-minute sleep far sooner
    // than that: the upper bound is far from the wait, so a slow or busy
    // machine still passes.
    QVERIFY2(took >= 2900 && took < 30000, qPrintable(QString::number(took)));
    QCOMPARE(pidsOf(tableOf(window)), (QStringList{"6758", "6755"}));
    QVERIFY(TestAccess::timer(*window)->isActive());
    QVERIFY(button(window, "pushButton_2")->isEnabled());
    QVERIFY(button(window, "pushButton_3")->isEnabled());

    const qint64 shell = pidFromFile(shellPid);
    const qint64 sleeper = pidFromFile(sleepPid);
    QVERIFY(shell > 0);
    QVERIFY(sleeper > 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended(shell) && ended(sleeper), 10000);

    // The runner is free again for the next refresh.
    refreshFrom(QStringLiteral("machine-cpu.txt"));
    QCOMPARE(tableOf(window)->rowCount(), 15);
}

// The button of the order in use does nothing; the other one switches the
// pipeline and refreshes at once.
void tst_monitorwindow::sortButtons()
{
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    QPushButton *cpu = button(window, "pushButton_2");
    QPushButton *memory = button(window, "pushButton_3");
    table->setFocus();

    struct Step
    {
        QPushButton *button;
        QString command;
        bool refreshes;
    };
    const Step steps[] = {
        {memory, byMemory, false},
        {cpu, byCpu, true},
        {cpu, byCpu, false},
        {memory, byMemory, true},
    };
    for (const Step &step : steps) {
        TestAccess::timer(*window)->stop();
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("sentinel")));
        QCOMPARE(window->focusWidget(), table);

        QTest::mouseClick(step.button, Qt::LeftButton);

        QCOMPARE(TestAccess::command(*window), step.command);
        QCOMPARE(table->item(0, 0)->text() == QStringLiteral("sentinel"), !step.refreshes);
        QCOMPARE(TestAccess::timer(*window)->isActive(), step.refreshes);
        if (step.refreshes)
            QVERIFY(filledFromPs(table));
        QVERIFY(cpu->isEnabled());
        QVERIFY(memory->isEnabled());
        QCOMPARE(window->focusWidget(), table);
    }
}

void tst_monitorwindow::dragging()
{
    QVERIFY(openWindow());
    window->move(200, 150);
    const QPoint start = window->pos();

    // A spot of the window's own background, not on a button or the table
    // (and not (0, 0), which QTest reads as "the middle of the widget").
    QPoint spot(-1, -1);
    for (int y = 1; y < window->height() && spot.x() < 0; y += 2)
        for (int x = 1; x < window->width(); x += 2)
            if (!window->childAt(x, y)) {
                spot = QPoint(x, y);
                break;
            }
    QVERIFY(spot.x() >= 0);
    const QPoint grab = window->mapToGlobal(spot);

    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, spot);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, spot);

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, spot);
    QCOMPARE(window->cursor().shape(), Qt::ClosedHandCursor);
    sendMove(window, grab + QPoint(30, 20), Qt::LeftButton);
    QCOMPARE(window->pos(), start + QPoint(30, 20));
    sendMove(window, grab + QPoint(-45, 70), Qt::LeftButton);
    QCOMPARE(window->pos(), start + QPoint(-45, 70));
    QCOMPARE(window->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier,
                        window->mapFromGlobal(grab + QPoint(-45, 70)));
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window->pos(), start + QPoint(-45, 70));
}

void tst_monitorwindow::clickOutsideTickColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("name") << 0;
    QTest::newRow("cpu") << 1;
    QTest::newRow("memory") << 2;
}

void tst_monitorwindow::clickOutsideTickColumn()
{
    QFETCH(int, column);

    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    const QStringList ticked{"6755", "6760"};
    TestAccess::setKilllist(*window, ticked);
    refreshFrom(QStringLiteral("machine-mem.txt"));
    QCOMPARE(tickedPids(table), ticked);

    // Rows 1 and 6 are the ticked ones, row 2 an unticked one.
    for (int row : {1, 6, 2}) {
        clickCell(table, table->visualItemRect(table->item(row, column)).center());
        QCOMPARE(TestAccess::killlist(*window), ticked);
        QCOMPARE(TestAccess::selectedpid(*window), pidAt(table, row));
        QCOMPARE(selectedRows(table), QList<int>{row});
    }
    QCOMPARE(tickedPids(table), ticked);
}

// Real clicks on the box in column 3: a tick adds the row's pid, an untick
// removes it, a click beside the box changes nothing, and root rows have no
// box to tick.
void tst_monitorwindow::tickAndUntick()
{
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    refreshFrom(QStringLiteral("machine-mem.txt"));
    const auto killlist = [this] { return TestAccess::killlist(*window); };

    // Shown, the tick column is still 30 pixels and ends at the table's edge.
    QCOMPARE(table->horizontalHeader()->sectionSize(3), 30);
    QCOMPARE(table->viewport()->width(), 230);

    auto box = [table](int row) { return checkIndicatorRect(table, table->item(row, 3)); };
    QVERIFY(!box(0).isEmpty());
    QVERIFY(table->visualItemRect(table->item(0, 3)).contains(box(0)));

    clickCell(table, box(0).center());
    QCOMPARE(table->item(0, 3)->checkState(), Qt::Checked);
    QCOMPARE(killlist(), QStringList{"6758"});

    clickCell(table, box(6).center());
    QCOMPARE(killlist(), (QStringList{"6758", "6760"}));

    clickCell(table, box(0).center());
    QCOMPARE(table->item(0, 3)->checkState(), Qt::Unchecked);
    QCOMPARE(killlist(), QStringList{"6760"});

    clickCell(table, box(2).center());
    QCOMPARE(killlist(), (QStringList{"6760", "6759"}));

    // Beside the box on a ticked row: still ticked, listed once.
    const QRect cell = table->visualItemRect(table->item(6, 3));
    const QPoint beside(cell.right() - 1, cell.center().y());
    QVERIFY(!box(6).contains(beside));
    clickCell(table, beside);
    QCOMPARE(table->item(6, 3)->checkState(), Qt::Checked);
    QCOMPARE(killlist(), (QStringList{"6760", "6759"}));

    // Unticking then removes it for good: the next refresh leaves it unticked.
    clickCell(table, box(6).center());
    QCOMPARE(killlist(), QStringList{"6759"});

    // A root row has no box.
    clickCell(table, table->visualItemRect(table->item(3, 3)).center());
    QVERIFY(!table->item(3, 3)->data(Qt::CheckStateRole).isValid());
    QCOMPARE(killlist(), QStringList{"6759"});

    window->getinfo();
    QCOMPARE(tickedPids(table), QStringList{"6759"});
    QCOMPARE(killlist(), QStringList{"6759"});
}

QTEST_MAIN(tst_monitorwindow)
#include "tst_monitorwindow.moc"
