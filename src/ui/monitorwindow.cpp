#include "monitorwindow.h"
#include "ui_monitorwindow.h"

#include "diagnostics.h"
#include "killpids.h"
#include "monitot.h"
#include "outsidetext.h"
#include "processlayout.h"
#include "processrows.h"
#include "processsignal.h"
#include "screens.h"
#include "theme.h"
#include "ticklist.h"
#include "toolrun.h"
#include "warningbox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

// A row keeps the start time of its process in the name cell beside the pid:
// a tick names that process, not whichever holds the pid later.
constexpr int startRole = Qt::UserRole;

// The pipeline and the kill may each take this long to finish.
constexpr int toolFinishMs = 3000;

constexpr int refreshMs = 3000;

// A screen reader reads a table cell's state only when it is ticked; the
// name says it either way, and says so of a root row's cell, which has no
// box at all.
void nametick(QTableWidgetItem *box)
{
    QString name = QStringLiteral("不可勾选");
    if (box->flags() & Qt::ItemIsUserCheckable)
        name =
            box->checkState() == Qt::Checked ? QStringLiteral("已勾选") : QStringLiteral("未勾选");
    if (box->data(Qt::AccessibleTextRole).toString() != name)
        box->setData(Qt::AccessibleTextRole, name);
}

} // namespace

monitorwindow::monitorwindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_monitorwindow)
    , dragoffset(0, 0)
{
    ui->setupUi(this);
    const QSize desktop = desktopSize();
    setGeometry(QRect(desktop.width() - 120, desktop.height() - 120, 86, 32));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    QTableWidget *table = ui->tableWidget;
    table->setColumnCount(processColumns);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header's own minimum section width follows the font's widest glyph
    // (36 pixels with the fonts here) and would push the stretched tick column
    // past the table's right edge; no column here is narrower than 30.
    table->horizontalHeader()->setMinimumSectionSize(30);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->resizeSection(NameColumn, nameColumnWidth);
    table->horizontalHeader()->resizeSection(CpuColumn, cpuColumnWidth);
    table->horizontalHeader()->resizeSection(MemColumn, memColumnWidth);
    table->horizontalHeader()->resizeSection(TickColumn, tickColumnWidth);
    table->horizontalHeader()->setFixedHeight(tableHeaderHeight);
    table->verticalHeader()->setDefaultSectionSize(tableRowHeight);
    table->setFrameShape(QFrame::NoFrame);
    table->setFixedSize(tableWidth, tableHeight);
    // Names and command lines are the processes' own: shown as written.
    table->setItemDelegate(new VisibleTextDelegate(table));
    PlainToolTips::install(table);
    // The window's keys come before the table's and the buttons' own
    // handling: a button would move the focus on the arrows.
    table->installEventFilter(this);
    for (QPushButton *button :
         {ui->pushButton, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4})
        button->installEventFilter(this);

    adjustSize();
    setFixedSize(processWindowWidth, processWindowHeight);

    command = psPipeline(ProcessOrder::ByMemory);
    process = new ToolProcess(this);
    timer = new QTimer(this);
    timer->setInterval(refreshMs);
    timer->setSingleShot(true);
    connect(timer, SIGNAL(timeout()), this, SLOT(getinfo()));

    getinfo();
}

monitorwindow::~monitorwindow()
{
    delete ui;
}

bool monitorwindow::getinfo()
{
    timer->stop();
    keptlist.clear();
    ui->pushButton_2->setEnabled(false);
    ui->pushButton_3->setEnabled(false);

    auto *gauge = qobject_cast<monitot *>(parent());
    const int percent = gauge ? gauge->memusing() : 0;
    // Setting a sheet re-polishes every child widget, even when it is the
    // sheet already in place: only a change of colour needs it.
    const QString sheet = themeStyleSheet(percent);
    if (styleSheet() != sheet)
        setStyleSheet(sheet);

    QTableWidget *table = ui->tableWidget;
    table->clear();

    const ToolRun run = runTool(process, QStringLiteral("/bin/bash"), QStringList(), toolFinishMs,
                                command.toLatin1());
    if (gauge)
        gauge->toolran(QStringLiteral("/bin/bash"), run.fault);
    if (run.started) {
        const QVector<ProcessRow> rows = processRowsFromPs(outputText(run.output));
        table->setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const ProcessRow &row = rows.at(r);
            // Read as soon after ps listed the process as can be.
            const qint64 start = processStartTime(row.pid);
            const QColor background(r % 2 ? QStringLiteral("#f5f5f5") : QStringLiteral("#ffffff"));
            for (int c = 0; c < table->columnCount(); ++c) {
                auto *item = new QTableWidgetItem();
                item->setData(Qt::BackgroundRole, background);
                switch (c) {
                case NameColumn:
                    item->setData(Qt::WhatsThisRole, row.pid);
                    item->setData(startRole, start);
                    item->setData(Qt::DisplayRole, row.name);
                    item->setData(Qt::ToolTipRole, row.command);
                    break;
                case CpuColumn:
                    item->setData(Qt::TextAlignmentRole, int(Qt::AlignHCenter));
                    item->setData(Qt::DisplayRole, row.cpu);
                    break;
                case MemColumn:
                    item->setData(Qt::TextAlignmentRole, int(Qt::AlignHCenter));
                    item->setData(Qt::DisplayRole, row.mem);
                    break;
                case TickColumn:
                    if (row.root) {
                        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                    } else {
                        item->setData(Qt::CheckStateRole, Qt::Unchecked);
                        if (pidselected(row.pid, start))
                            item->setData(Qt::CheckStateRole, Qt::Checked);
                    }
                    nametick(item);
                    break;
                default:
                    break;
                }
                table->setItem(r, c, item);
                if (row.pid == selectedpid)
                    table->selectRow(r);
            }
        }
        killlist = keptlist;
        keptlist.clear();
    }

    timer->start();
    ui->pushButton_2->setEnabled(true);
    ui->pushButton_3->setEnabled(true);
    return false;
}

bool monitorwindow::pidselected(const QString &pid, qint64 start)
{
    return carryTick(killlist, pid, start, &keptlist);
}

void monitorwindow::stop_hide()
{
    timer->stop();
    hide();
}

void monitorwindow::on_pushButton_3_clicked()
{
    sortby(ProcessOrder::ByMemory);
}

void monitorwindow::on_pushButton_2_clicked()
{
    sortby(ProcessOrder::ByCpu);
}

void monitorwindow::sortby(ProcessOrder order)
{
    const QString pipeline = psPipeline(order);
    if (command == pipeline)
        return;
    command = pipeline;
    getinfo();
}

void monitorwindow::on_pushButton_clicked()
{
    if (killlist.isEmpty())
        return;
    ui->pushButton->setEnabled(false);

    // Only real pids are signalled: nothing that kill would read as a
    // process group. Each ticked process is checked again right before its
    // signal; one that has ended, or whose pid another process now holds, is
    // not signalled.
    const QStringList valid = killablePids(tickedPids(killlist));
    QStringList signalled;
    QStringList bytool;
    QVector<KillRefusal> refusals;
    for (const TickedProcess &ticked : qAsConst(killlist)) {
        if (!valid.contains(ticked.pid))
            continue;
        SignalResult result{SignalOutcome::NoPidfd, QString()};
        if (pidfds)
            result = terminateProcess(ticked);
        switch (result.outcome) {
        case SignalOutcome::Sent:
            signalled.append(ticked.pid);
            break;
        case SignalOutcome::Ended:
            refusals.append({ticked.pid, KillFailure::Ended, QString()});
            break;
        case SignalOutcome::NotPermitted:
            refusals.append({ticked.pid, KillFailure::NotPermitted, QString()});
            break;
        case SignalOutcome::Failed:
            refusals.append({ticked.pid, KillFailure::Other, result.reason});
            break;
        case SignalOutcome::NoPidfd:
            if (stillRunning(ticked))
                bytool.append(ticked.pid);
            else
                refusals.append({ticked.pid, KillFailure::Ended, QString()});
            break;
        }
    }
    if (!signalled.isEmpty())
        qCDebug(lcFerrowisp).noquote() << killedLine(signalled);
    if (!bytool.isEmpty()) {
        // Each pid an argument of its own: no shell, no splitting. kill says
        // on its standard error which pids it could not signal.
        ToolProcess killing;
        const ToolRun run = runTool(&killing, QStringLiteral("kill"), bytool, toolFinishMs,
                                    QByteArray(), ToolErrors::IntoOutput);
        if (auto *gauge = qobject_cast<monitot *>(parent()))
            gauge->toolran(QStringLiteral("kill"), run.fault);
        if (run.started && run.finished)
            qCDebug(lcFerrowisp).noquote() << killedLine(bytool);
        qCDebug(lcFerrowisp).noquote() << killOutputLine(run.output);
        refusals +=
            killRefusals(bytool, outputText(run.output), run.started && run.finished);
    }
    if (!refusals.isEmpty())
        showRefusals(inTickOrder(refusals, tickedPids(killlist)));

    killlist.clear();
    ui->pushButton->setEnabled(true);
}

void monitorwindow::showRefusals(const QVector<KillRefusal> &refusals)
{
    QMap<QString, QString> names;
    const QTableWidget *table = ui->tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (const QTableWidgetItem *first = table->item(r, NameColumn))
            names.insert(first->whatsThis(), first->text());
    }
    const QString text = killRefusalText(refusals, names);
    qCWarning(lcFerrowisp).noquote() << text;

    showWarning(killmessage, this, QStringLiteral("杀死进程"), text);
}

void monitorwindow::on_pushButton_4_clicked()
{
    stop_hide();
}

void monitorwindow::on_tableWidget_itemSelectionChanged()
{
    // Also runs while a refresh rebuilds the table, when rows may still be
    // empty: then there is nothing to remember.
    const QTableWidgetItem *first =
        ui->tableWidget->item(ui->tableWidget->currentRow(), NameColumn);
    if (first)
        selectedpid = first->whatsThis();
}

void monitorwindow::on_tableWidget_itemClicked(QTableWidgetItem *item)
{
    if (!item || item->tableWidget() != ui->tableWidget || item->column() != TickColumn)
        return;
    const QTableWidgetItem *first = ui->tableWidget->item(item->row(), NameColumn);
    const QString pid = first ? first->whatsThis() : QString();
    const qint64 start = first ? first->data(startRole).toLongLong() : -1;
    killlist = toggledTick(killlist, pid, start, item->checkState());
    nametick(item);
    qCDebug(lcFerrowisp).noquote() << killListLine(tickedPids(killlist));
}

bool monitorwindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A focused button takes Space as a press, as buttons do.
    if (watched != ui->tableWidget && key->key() == Qt::Key_Space)
        return false;
    return presskey(key);
}

void monitorwindow::keyPressEvent(QKeyEvent *event)
{
    // Here come the keys that a focused button leaves alone, or all of them
    // when no child has the focus.
    if (!presskey(event))
        QWidget::keyPressEvent(event);
}

bool monitorwindow::presskey(const QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
        moveselection(-1);
        return true;
    case Qt::Key_Down:
        moveselection(1);
        return true;
    case Qt::Key_Space:
        tickselected();
        return true;
    case Qt::Key_Delete:
        on_pushButton_clicked();
        return true;
    case Qt::Key_Escape:
        on_pushButton_4_clicked();
        return true;
    default:
        return false;
    }
}

void monitorwindow::moveselection(int step)
{
    QTableWidget *table = ui->tableWidget;
    if (table->rowCount() == 0)
        return;
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    // With nothing selected yet, either key starts at the first row.
    const int row =
        selected.isEmpty() ? 0 : qBound(0, selected.first().row() + step, table->rowCount() - 1);
    table->selectRow(row);
    table->scrollTo(table->model()->index(row, NameColumn));
}

void monitorwindow::tickselected()
{
    QTableWidget *table = ui->tableWidget;
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    QTableWidgetItem *box = table->item(selected.first().row(), TickColumn);
    if (!box)
        return;
    if (box->flags() & Qt::ItemIsUserCheckable)
        box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // What a click on the box does with its new state.
    on_tableWidget_itemClicked(box);
}

void monitorwindow::showEvent(QShowEvent *event)
{
    // The keys act on the table's rows: it has the focus whenever the
    // window opens, whichever button had it when the window went away.
    ui->tableWidget->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void monitorwindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragoffset = event->globalPos() - pos();
    setCursor(Qt::ClosedHandCursor);
}

void monitorwindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    move(event->globalPos() - dragoffset);
    event->accept();
}

void monitorwindow::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    event->accept();
}
