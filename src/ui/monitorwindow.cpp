#include "monitorwindow.h"
#include "ui_monitorwindow.h"

#include "diagnostics.h"
#include "killpids.h"
#include "monitot.h"
#include "processlayout.h"
#include "processrows.h"
#include "screens.h"
#include "theme.h"
#include "ticklist.h"
#include "toolrun.h"
#include "warningbox.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

namespace {

// The pipeline and the kill may each take this long to finish.
constexpr int toolFinishMs = 3000;

constexpr int refreshMs = 3000;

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
            const QColor background(r % 2 ? QStringLiteral("#f5f5f5") : QStringLiteral("#ffffff"));
            for (int c = 0; c < table->columnCount(); ++c) {
                auto *item = new QTableWidgetItem();
                item->setData(Qt::BackgroundRole, background);
                switch (c) {
                case NameColumn:
                    item->setData(Qt::WhatsThisRole, row.pid);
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
                    if (!row.root) {
                        item->setData(Qt::CheckStateRole, Qt::Unchecked);
                        if (pidselected(row.pid))
                            item->setData(Qt::CheckStateRole, Qt::Checked);
                    }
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

bool monitorwindow::pidselected(const QString &pid)
{
    return carryTick(killlist, pid, &keptlist);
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

    // Only real pids reach kill, each as an argument of its own: no shell,
    // no splitting, nothing that kill would read as a process group.
    const QStringList pids = killablePids(killlist);
    if (!pids.isEmpty()) {
        ToolProcess killing;
        // kill says on its standard error which pids it could not signal.
        const ToolRun run = runTool(&killing, QStringLiteral("kill"), pids, toolFinishMs,
                                    QByteArray(), ToolErrors::IntoOutput);
        if (auto *gauge = qobject_cast<monitot *>(parent()))
            gauge->toolran(QStringLiteral("kill"), run.fault);
        if (run.started && run.finished)
            qCDebug(lcFerrowisp).noquote() << killedLine(pids);
        qCDebug(lcFerrowisp).noquote() << killOutputLine(run.output);
        const QVector<KillRefusal> refusals =
            killRefusals(pids, outputText(run.output), run.started && run.finished);
        if (!refusals.isEmpty())
            showRefusals(refusals);
    }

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
    killlist = toggledTick(killlist, pid, item->checkState());
    qCDebug(lcFerrowisp).noquote() << killListLine(killlist);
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
