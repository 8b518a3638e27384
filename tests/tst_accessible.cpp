// What a screen reader reads of the gauge and of the process window, through
// the toolkit's accessibility interfaces, and what the keys do in the process
// window, with real key events sent where the focus is. The gauge reads
// `free` and `ip` from fakes printing fixed figures; the table is filled from
// captured ps output.

#include "faketools.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "processrows.h"
#include "processtable.h"
#include "procfs.h"
#include "testaccess.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(FIXTURES_DIR "/") + name;
}

QByteArray readFixture(const QString &name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// free -m as procps-ng prints it (tests/fixtures/mem/machine.txt), with the
// figures that make `percent` in use.
QByteArray freeOutput(int percent)
{
    const int total = 10000;
    const int available = total - percent * 100;
    return QStringLiteral("               total        used        free      shared  buff/cache   "
                          "available\n"
                          "Mem:           %1        %2       %3          12        1251       %3\n"
                          "Swap:              0           0           0\n")
        .arg(total)
        .arg(total - available)
        .arg(available)
        .toLatin1();
}

QString accessibleText(QObject *object, QAccessible::Text text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(text) : QStringLiteral("(no interface)");
}

// The figures as read: the gauge's description, which its one child, the
// one under the pointer anywhere on the gauge, also has as its name.
QString figuresOf(QWidget *gauge)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(gauge);
    const QString description = iface->text(QAccessible::Description);
    const QPoint centre = gauge->mapToGlobal(gauge->rect().center());
    QAccessibleInterface *child = iface->childAt(centre.x(), centre.y());
    if (iface->childCount() != 1 || !child || child != iface->child(0)
        || iface->indexOfChild(child) != 0 || child->parent() != iface
        || child->role() != QAccessible::StaticText)
        return QStringLiteral("(no child with the figures)");
    if (child->text(QAccessible::Name) != description)
        return QStringLiteral("(child %1, description %2)")
            .arg(child->text(QAccessible::Name), description);
    return description;
}

// A ps listing with each process id raised past the highest Linux gives
// (4194304), right-aligned in its column as ps aligns it: no process on the
// machine has one, so what a row shows can't change with the processes that
// start and end there while the suite runs (each row's start time is read
// from /proc by its id).
QString withUnusedPids(const QString &name, const QString &dir)
{
    const QString text = QString::fromUtf8(readFixture(name));
    const QRegularExpression idField(QStringLiteral("^(\\S+ +)(\\d+)(?= )"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = idField.match(lines.at(i));
        if (!match.hasMatch())
            continue;
        const QString raised = QString::number(match.captured(2).toLongLong() + 4194304);
        const int wider = raised.size() - match.capturedLength(2);
        QString user = match.captured(1);
        // Room for the wider id in the spaces before it, one kept.
        if (!user.endsWith(QString(wider + 1, QLatin1Char(' '))))
            return QString();
        user.chop(wider);
        lines[i].replace(0, match.capturedEnd(2), user + raised);
    }
    const QString path = dir + QLatin1Char('/') + QFileInfo(name).fileName();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0)
        return QString();
    return path;
}

QList<int> selectedRows(QTableWidget *table)
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

} // namespace

class tst_accessible : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gaugeFollowsSamples();
    void windowNames_data();
    void windowNames();
    void tickCells();
    void keys_data();
    void keys();
    void keyboardSelectionSurvivesRefresh();
    void deleteKills();
    void tabOrder();
    void quietRefresh_data();
    void quietRefresh();
    void sortButtonKeepsFocus();
    void columnsNamed();
    void spaceTellsTick();
    void commandLineDescribed();

private:
    // Shows the process window, active, filled from a captured ps output;
    // the gauge's tick stopped so it neither hides the window nor resamples.
    bool openWindow();

    FakeTools fakes;
    std::unique_ptr<monitot> gauge;
    monitorwindow *window = nullptr;
};

void tst_accessible::init()
{
    fakes.init();
    fakes.writeOutput(QStringLiteral("ip"), readFixture(QStringLiteral("net/machine.txt")));
    fakes.writeOutput(QStringLiteral("free"), freeOutput(42));
    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    // Unfolded, whatever an earlier case left stored.
    TestAccess::showall(*gauge) = true;
    window = TestAccess::killer(*gauge);
}

void tst_accessible::cleanup()
{
    window = nullptr;
    gauge.reset();
    fakes.cleanup();
}

bool tst_accessible::openWindow()
{
    TestAccess::command(*window) =
        QStringLiteral("cat '%1'").arg(fixture(QStringLiteral("ps/machine-mem.txt")));
    window->getinfo();
    TestAccess::timer(*window)->stop();
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The figures, following every sample, the speeds left out while the gauge
// is folded: the description, and the name of the gauge's one child. They
// are read when asked: the widget's own name and description, whose change
// the toolkit would announce (without its text, on this bridge), stay unset.
void tst_accessible::gaugeFollowsSamples()
{
    QCOMPARE(accessibleText(gauge.get(), QAccessible::Name), QStringLiteral("Ferrowisp"));
    QCOMPARE(figuresOf(gauge.get()), QStringLiteral("内存 0%，↑0K，↓0K"));
    TestAccess::tick(*gauge);
    QCOMPARE(figuresOf(gauge.get()),
             QStringLiteral("内存 42%，%1，%2")
                 .arg(TestAccess::upspeed(*gauge), TestAccess::downspeed(*gauge)));

    // The fake ip's totals stand still.
    fakes.writeOutput(QStringLiteral("free"), freeOutput(81));
    TestAccess::tick(*gauge);
    QCOMPARE(figuresOf(gauge.get()), QStringLiteral("内存 81%，↑0B，↓0B"));

    TestAccess::showall(*gauge) = false;
    TestAccess::tick(*gauge);
    QCOMPARE(figuresOf(gauge.get()), QStringLiteral("内存 81%"));
    QVERIFY(gauge->accessibleName().isEmpty());
    QVERIFY(gauge->accessibleDescription().isEmpty());

    // free failing from the start: the ball's "?", read without a percent.
    gauge.reset();
    fakes.writeFake(QStringLiteral("free"), "exit 1\n");
    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    TestAccess::showall(*gauge) = true;
    TestAccess::tick(*gauge);
    const QString unread = figuresOf(gauge.get());
    QVERIFY2(unread.startsWith(QStringLiteral("内存 ?，↑")), qPrintable(unread));
}

void tst_accessible::windowNames_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // what it shows, unchanged

    QTest::newRow("window") << "monitorwindow" << QStringLiteral("进程-Top15") << QString();
    QTest::newRow("kill") << "pushButton" << QStringLiteral("杀死") << QStringLiteral("杀 死");
    QTest::newRow("close") << "pushButton_4" << QStringLiteral("关闭") << QStringLiteral("×");
    QTest::newRow("sort by cpu") << "pushButton_2" << QStringLiteral("按 CPU 排序")
                                 << QStringLiteral("CPU%");
    QTest::newRow("sort by memory")
        << "pushButton_3" << QStringLiteral("按内存排序") << QStringLiteral("内存%");
}

void tst_accessible::windowNames()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(QString, text);

    QWidget *widget = object == window->objectName() ? static_cast<QWidget *>(window)
                                                     : window->findChild<QWidget *>(object);
    QVERIFY(widget);
    QCOMPARE(widget->objectName(), object);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
    if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), text);
    else
        QCOMPARE(widget->windowTitle(), text);
}

// Through the table's accessibility interface, as a screen reader asks:
// ordinary rows' tick cells are checkable and say whether they are ticked,
// a root row's is neither; the other cells and roles stay as they were.
void tst_accessible::tickCells()
{
    TestAccess::setKilllist(*window, QStringList{"6755"});
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    QAccessibleTableInterface *cells =
        QAccessible::queryAccessibleInterface(table)->tableInterface();
    QVERIFY(cells);

    struct Row
    {
        int row;
        QString pid;
        bool checkable;
        bool checked;
        QString name;
    };
    const QList<Row> rows{{0, "6758", true, false, "未勾选"},
                          {1, "6755", true, true, "已勾选"},
                          {3, "6960", false, false, "不可勾选"}};
    for (const Row &r : rows) {
        const QTableWidgetItem *box = table->item(r.row, 3);
        QCOMPARE(pidAt(table, r.row), r.pid);
        QCOMPARE(bool(box->flags() & Qt::ItemIsUserCheckable), r.checkable);
        QCOMPARE(box->data(Qt::CheckStateRole).isValid(), r.checkable);
        QCOMPARE(box->text(), QString());
        QAccessibleInterface *cell = cells->cellAt(r.row, 3);
        QVERIFY(cell);
        QCOMPARE(cell->state().checked, r.checked);
        QCOMPARE(cell->text(QAccessible::Name), r.name);
    }
    QCOMPARE(cells->cellAt(3, 0)->text(QAccessible::Name), QStringLiteral("[Root] cmake"));
    QCOMPARE(table->item(0, 0)->data(Qt::WhatsThisRole).toString(), QStringLiteral("6758"));

    // A tick by the mouse renames the cell as well.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 3)).center());
    QCOMPARE(table->item(0, 3)->checkState(), Qt::Checked);
    QCOMPARE(cells->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("已勾选"));
    QVERIFY(cells->cellAt(0, 3)->state().checked);
}

void tst_accessible::keys_data()
{
    QTest::addColumn<QString>("focus"); // the widget the keys go to
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<QStringList>("killlist");
    QTest::addColumn<bool>("shown");

    const int up = Qt::Key_Up, down = Qt::Key_Down, space = Qt::Key_Space;
    // machine-mem.txt: rows 0-2 are nobody's, row 3 is root's; 15 rows.
    QTest::newRow("nothing pressed")
        << "tableWidget" << QList<int>{} << -1 << QStringList() << true;
    QTest::newRow("down starts at the top")
        << "tableWidget" << QList<int>{down} << 0 << QStringList() << true;
    QTest::newRow("up starts at the top")
        << "tableWidget" << QList<int>{up} << 0 << QStringList() << true;
    QTest::newRow("down, down, up")
        << "tableWidget" << QList<int>{down, down, down, up} << 1 << QStringList() << true;
    QTest::newRow("up stops at the first row")
        << "tableWidget" << QList<int>{down, down, up, up, up} << 0 << QStringList() << true;
    QList<int> past;
    for (int i = 0; i < 17; ++i)
        past.append(down);
    QTest::newRow("down stops at the last row")
        << "tableWidget" << past << 14 << QStringList() << true;
    QTest::newRow("space ticks") << "tableWidget" << QList<int>{down, space} << 0
                                 << QStringList{"6758"} << true;
    QTest::newRow("space unticks")
        << "tableWidget" << QList<int>{down, space, space} << 0 << QStringList() << true;
    QTest::newRow("ticks on two rows") << "tableWidget" << QList<int>{down, down, space, up, space}
                                       << 0 << QStringList{"6755", "6758"} << true;
    QTest::newRow("a root row stays unticked")
        << "tableWidget" << QList<int>{down, down, down, down, space} << 3 << QStringList() << true;
    QTest::newRow("space with nothing selected")
        << "tableWidget" << QList<int>{space} << -1 << QStringList() << true;
    QTest::newRow("escape closes") << "tableWidget" << QList<int>{down, space, Qt::Key_Escape} << 0
                                   << QStringList{"6758"} << false;
    // A focused button takes Space as a press; arrows and Escape reach the
    // window.
    QTest::newRow("arrows from a button")
        << "pushButton_2" << QList<int>{down, down} << 1 << QStringList() << true;
    QTest::newRow("escape from a button")
        << "pushButton_4" << QList<int>{Qt::Key_Escape} << -1 << QStringList() << false;
    QTest::newRow("space presses the close button")
        << "pushButton_4" << QList<int>{down, space} << 0 << QStringList() << false;
    // No child focused: the window takes them all.
    QTest::newRow("the window itself")
        << "monitorwindow" << QList<int>{down, down, space} << 1 << QStringList{"6755"} << true;
}

void tst_accessible::keys()
{
    QFETCH(QString, focus);
    QFETCH(QList<int>, keys);
    QFETCH(int, selected);
    QFETCH(QStringList, killlist);
    QFETCH(bool, shown);

    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    // The table has the focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), table);
    QWidget *target = focus == window->objectName() ? static_cast<QWidget *>(window)
                                                    : window->findChild<QWidget *>(focus);
    QVERIFY(target);
    if (target == window)
        table->clearFocus();
    else
        target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target == window ? nullptr : target);

    for (int key : keys)
        QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(selectedRows(table), selected < 0 ? QList<int>() : QList<int>{selected});
    if (selected >= 0)
        QCOMPARE(TestAccess::selectedpid(*window), pidAt(table, selected));
    QCOMPARE(TestAccess::killlist(*window), killlist);
    for (int r = 0; r < table->rowCount(); ++r) {
        const bool ticked = killlist.contains(pidAt(table, r));
        QCOMPARE(table->item(r, 3)->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
    }
    QVERIFY(!table->item(3, 3)->data(Qt::CheckStateRole).isValid());
    QCOMPARE(window->isVisible(), shown);
    if (!shown)
        QVERIFY(!TestAccess::timer(*window)->isActive());
}

// A row chosen with the keys is the one a refresh selects again, wherever its
// process went, and Space then ticks that one.
void tst_accessible::keyboardSelectionSurvivesRefresh()
{
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(pidAt(table, 1), QStringLiteral("6755"));

    TestAccess::command(*window) =
        QStringLiteral("cat '%1'").arg(fixture(QStringLiteral("ps/machine-cpu.txt")));
    window->getinfo();
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (pidAt(table, r) == QLatin1String("6755"))
            row = r;
    }
    QVERIFY(row > 1);
    QCOMPARE(selectedRows(table), QList<int>{row});
    QCOMPARE(QApplication::focusWidget(), table);

    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(TestAccess::killlist(*window), QStringList{"6755"});
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(selectedRows(table), QList<int>{row + 1});
}

// Delete does what the kill button does: the ticked processes are checked
// and those still running go to `kill` (here, without pidfds), the list is
// emptied; with nothing ticked, no kill runs. The fake ps's rows name
// processes that have ended: a live one is ticked beside them.
void tst_accessible::deleteKills()
{
    fakes.writeFake(QStringLiteral("kill"), "printf '%s\\n' \"$*\" >> \"$dir/calls\"\n");
    QCOMPARE(QStandardPaths::findExecutable(QStringLiteral("kill")),
             fakes.filePath(QStringLiteral("kill")));
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);

    QTest::keyClick(table, Qt::Key_Delete);
    QVERIFY(!QFile::exists(fakes.filePath(QStringLiteral("calls"))));

    for (int key : {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space})
        QTest::keyClick(table, Qt::Key(key));
    QCOMPARE(TestAccess::killlist(*window), (QStringList{"6758", "6759"}));
    QProcess sleeper;
    QVERIFY(startSleeps({&sleeper}));
    const QString live = QString::number(sleeper.processId());
    TestAccess::ticks(*window).append({live, processStartTime(live)});
    TestAccess::pidfds(*window) = false;
    QTest::keyClick(table, Qt::Key_Delete);

    QFile calls(fakes.filePath(QStringLiteral("calls")));
    QVERIFY(calls.open(QIODevice::ReadOnly));
    QCOMPARE(calls.readAll(), live.toLatin1() + '\n');
    sleeper.kill();
    sleeper.waitForFinished();
    QVERIFY(TestAccess::killlist(*window).isEmpty());
    QVERIFY(window->isVisible());
}

// Tab goes round the buttons and the table, in the order they are read;
// Shift+Tab goes back.
void tst_accessible::tabOrder()
{
    QVERIFY(openWindow());
    const QStringList order{"pushButton", "pushButton_4", "pushButton_2", "pushButton_3",
                            "tableWidget"};
    QStringList forward;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(forward, order);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("pushButton_3"));
}

void tst_accessible::quietRefresh_data()
{
    QTest::addColumn<QString>("again"); // the ps output of the second refresh
    QTest::addColumn<int>("moves");     // of the current cell
    QTest::newRow("same processes") << QStringLiteral("ps/machine-mem.txt") << 0;
    // 6755 is the second row by memory, further down by CPU.
    QTest::newRow("the selected process moved") << QStringLiteral("ps/machine-cpu.txt") << 1;
}

// A refresh that leaves the selected process in place leaves the current
// cell (whose every move the toolkit tells a screen reader as a move of the
// focus), the focus and the cells where they are; one that moves it moves
// the current cell once, to its new row.
void tst_accessible::quietRefresh()
{
    QFETCH(QString, again);
    QFETCH(int, moves);
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(pidAt(table, 1), QStringLiteral("6755"));
    const QModelIndex before = table->currentIndex();
    QTableWidgetItem *cell = table->item(1, 0);

    QSignalSpy current(table->selectionModel(), &QItemSelectionModel::currentChanged);
    QSignalSpy focus(qApp, &QApplication::focusChanged);
    TestAccess::command(*window) = QStringLiteral("cat '%1'").arg(fixture(again));
    window->getinfo();

    QCOMPARE(current.count(), moves);
    QCOMPARE(focus.count(), 0);
    QCOMPARE(pidAt(table, table->currentRow()), QStringLiteral("6755"));
    QCOMPARE(selectedRows(table), QList<int>{table->currentRow()});
    QCOMPARE(QApplication::focusWidget(), table);
    if (moves == 0) {
        QCOMPARE(table->currentIndex(), before);
        QCOMPARE(table->item(1, 0), cell); // kept, not rebuilt
    }
}

// A sort button with the keyboard focus keeps it across a refresh, though it
// is disabled while the table fills: the focus never moves.
void tst_accessible::sortButtonKeepsFocus()
{
    QVERIFY(openWindow());
    auto *button = window->findChild<QPushButton *>(QStringLiteral("pushButton_3"));
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);

    QSignalSpy focus(qApp, &QApplication::focusChanged);
    window->getinfo();
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(button->isEnabled());
    QCOMPARE(focus.count(), 0);
}

// The hidden header names the columns, and each figure says its column, as a
// screen reader reads a row cell by cell.
void tst_accessible::columnsNamed()
{
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    QAccessibleTableInterface *cells =
        QAccessible::queryAccessibleInterface(table)->tableInterface();
    QVERIFY(cells);
    const QStringList names{"进程", "CPU%", "内存%", "勾选"};
    for (int c = 0; c < names.size(); ++c) {
        QAccessibleInterface *cell = cells->cellAt(0, c);
        QVERIFY(cell && cell->tableCellInterface());
        const QList<QAccessibleInterface *> headers =
            cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        const QString name = headers.first()->text(QAccessible::Name);
        // The toolkit makes these afresh for each caller and keeps none of
        // them: registered, they can be let go.
        for (QAccessibleInterface *header : headers)
            QAccessible::deleteAccessibleInterface(
                QAccessible::registerAccessibleInterface(header));
        QCOMPARE(name, names.at(c));
    }
    QCOMPARE(cells->cellAt(0, 1)->text(QAccessible::Name),
             QStringLiteral("CPU% ") + table->item(0, 1)->text());
    QCOMPARE(cells->cellAt(0, 2)->text(QAccessible::Name),
             QStringLiteral("内存% ") + table->item(0, 2)->text());
    QVERIFY(table->horizontalHeader()->isHidden());
}

// Space is told: the current cell moves onto the tick cell, whose name is the
// new state, the row staying selected; Down goes on from the row.
void tst_accessible::spaceTellsTick()
{
    QVERIFY(openWindow());
    QTableWidget *table = tableOf(window);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down); // a user's row, with a box

    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(table->currentIndex(), table->model()->index(1, 3));
    QCOMPARE(selectedRows(table), QList<int>{1});
    QCOMPARE(table->item(1, 3)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("已勾选"));
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(table->currentIndex(), table->model()->index(1, 3));
    QCOMPARE(table->item(1, 3)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("未勾选"));

    // Down goes on from the row, not from the tick cell's column.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(selectedRows(table), QList<int>{2});
}

// The name cell's description is the command line its tooltip shows: a
// screen reader reads which program a row is. A refresh that changes nothing
// changes no cell (the toolkit would tell of each change); one where the
// command line changed changes the description. The listings' process ids
// are ones no process has, so nothing else on the machine changes a row.
void tst_accessible::commandLineDescribed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString listing = withUnusedPids(QStringLiteral("ps/webcontent-mem.txt"), dir.path());
    const QString older =
        withUnusedPids(QStringLiteral("ps/webcontent-oldpipeline-mem.txt"), dir.path());
    QVERIFY(!listing.isEmpty() && !older.isEmpty());
    TestAccess::command(*window) = QStringLiteral("cat '%1'").arg(listing);
    window->getinfo();
    TestAccess::timer(*window)->stop();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableWidget *table = tableOf(window);
    QAccessibleTableInterface *cells =
        QAccessible::queryAccessibleInterface(table)->tableInterface();
    QVERIFY(cells);
    QAccessibleInterface *name = cells->cellAt(0, 0);
    QVERIFY(name);
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Web Content"));
    QCOMPARE(name->text(QAccessible::Description),
             QStringLiteral("/usr/bin/python3 /tmp/i31/hold.py Web Content 2600 /tmp/i31/r1 "
                            "-contentproc two spaces"));
    QCOMPARE(cells->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("CPU% 73.2"));
    QCOMPARE(cells->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("内存% 10.8"));
    // The 1.2 MB command line, as far as the row keeps it.
    const QString cut = cells->cellAt(2, 0)->text(QAccessible::Description);
    QCOMPARE(cut.size(), commandChars + 1);
    QVERIFY(cut.endsWith(QChar(0x2026)));

    QSignalSpy changed(table->model(), &QAbstractItemModel::dataChanged);
    window->getinfo();
    QCOMPARE(changed.count(), 0);

    // The same processes through the earlier pipeline: command lines cut at
    // 80 columns.
    TestAccess::command(*window) = QStringLiteral("cat '%1'").arg(older);
    window->getinfo();
    QVERIFY(changed.count() > 0);
    QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Description),
             QStringLiteral("/usr/bin/python3 /tmp/i31/h"));
    QCOMPARE(table->item(0, 0)->toolTip(), QStringLiteral("/usr/bin/python3 /tmp/i31/h"));
}

QTEST_MAIN(tst_accessible)
#include "tst_accessible.moc"
