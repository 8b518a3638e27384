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
#include "showntext.h"
#include "theme.h"
#include "ticklist.h"
#include "toolrun.h"
#include "warningbox.h"
#include "windowstates.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QTimer>
#include <QWindow>

namespace {

// A row keeps the start time of its process in the name cell beside the pid:
// a tick names that process, not whichever holds the pid later.
constexpr int startRole = Qt::UserRole;

// The pipeline and the kill may each take this long to finish.
constexpr int toolFinishMs = 3000;

// What each column holds, as the window's other texts say it.
const QString columnNames[processColumns] = {QStringLiteral("进程"), QStringLiteral("CPU%"),
                                             QStringLiteral("内存%"), QStringLiteral("勾选")};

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
    // The header is hidden; screen readers name each cell's column by it
    // ("CPU% 5.5").
    table->setHorizontalHeaderLabels(
        {columnNames[0], columnNames[1], columnNames[2], columnNames[3]});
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
    // Presses on the rows reach the table's viewport, not the table.
    table->viewport()->installEventFilter(this);
    for (QPushButton *button :
         {ui->pushButton, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4})
        button->installEventFilter(this);

    adjustSize();
    setFixedSize(processWindowWidth, processWindowHeight);

    // Where the keyboard goes, as the program sees it: the machine keeps
    // whether this window has had it, and takes it back after the kill's box.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        const auto *gauge = qobject_cast<monitot *>(parentWidget());
        const QWidget *widget = nullptr;
        for (const QWidget *w : QApplication::topLevelWidgets()) {
            if (now && w->windowHandle() == now)
                widget = w;
        }
        PopupInput input;
        input.kind = PopupInput::FocusMoved;
        if (now && now == windowHandle())
            input.focus = FocusOn::Popup;
        else if (now && gauge && now == gauge->windowHandle())
            input.focus = FocusOn::Gauge;
        else if (gauge && gauge->ownsWindow(widget))
            input.focus = FocusOn::OwnOther;
        else
            input.focus = FocusOn::Elsewhere;
        feed(input);
    });

    // A take-back asked for while the toolkit tells of a change of focus
    // is made once it is done; using the window calls it off.
    focustimer = new QTimer(this);
    focustimer->setSingleShot(true);
    focustimer->setInterval(0);
    connect(focustimer, &QTimer::timeout, this, &monitorwindow::takefocus);

    command = psPipeline(ProcessOrder::ByMemory);
    process = new ToolProcess(this);
    // The next refresh, as the machine asks for it.
    timer = new QTimer(this);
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
    refreshing = true;
    // The sort buttons are out of use while the table is filled; one that
    // has the keyboard focus keeps it (see focusNextPrevChild).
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
    const ToolRun run = runTool(process, QStringLiteral("/bin/bash"), QStringList(), toolFinishMs,
                                command.toLatin1());
    if (gauge)
        gauge->toolran(QStringLiteral("/bin/bash"), run.fault);
    if (!run.started) {
        // Nothing to show: the rows stay, empty.
        table->clearContents();
    } else {
        // Filled in place: a cell that shows what it showed is left as it is,
        // and the selection moves only with the selected process. A screen
        // reader then hears nothing of a refresh that changed nothing it
        // reads, nor of one that changed figures in other rows, and never
        // asks about cells that are gone.
        const QVector<ProcessRow> rows = processRowsFromPs(outputText(run.output));
        if (table->rowCount() != rows.size())
            table->setRowCount(rows.size());
        int selectrow = -1;
        for (int r = 0; r < rows.size(); ++r) {
            const ProcessRow &row = rows.at(r);
            // Read as soon after ps listed the process as can be.
            const qint64 start = processStartTime(row.pid);
            const QColor background(r % 2 ? QStringLiteral("#f5f5f5") : QStringLiteral("#ffffff"));
            for (int c = 0; c < table->columnCount(); ++c) {
                QTableWidgetItem item;
                item.setData(Qt::BackgroundRole, background);
                switch (c) {
                case NameColumn:
                    item.setData(Qt::WhatsThisRole, row.pid);
                    item.setData(startRole, start);
                    item.setData(Qt::DisplayRole, row.name);
                    item.setData(Qt::ToolTipRole, row.command);
                    // What the tooltip shows, for a screen reader: the
                    // command line with its hidden characters made visible.
                    item.setData(Qt::AccessibleDescriptionRole, visibleText(row.command));
                    break;
                case CpuColumn:
                    item.setData(Qt::TextAlignmentRole, int(Qt::AlignHCenter));
                    item.setData(Qt::DisplayRole, row.cpu);
                    // A screen reader reads a row cell by cell, without the
                    // headers: each figure says what it is.
                    item.setData(Qt::AccessibleTextRole,
                                 columnNames[c] + QLatin1Char(' ') + row.cpu);
                    break;
                case MemColumn:
                    item.setData(Qt::TextAlignmentRole, int(Qt::AlignHCenter));
                    item.setData(Qt::DisplayRole, row.mem);
                    item.setData(Qt::AccessibleTextRole,
                                 columnNames[c] + QLatin1Char(' ') + row.mem);
                    break;
                case TickColumn:
                    if (row.root) {
                        item.setFlags(item.flags() & ~Qt::ItemIsUserCheckable);
                    } else {
                        item.setData(Qt::CheckStateRole, Qt::Unchecked);
                        if (pidselected(row.pid, start))
                            item.setData(Qt::CheckStateRole, Qt::Checked);
                    }
                    nametick(&item);
                    break;
                default:
                    break;
                }
                placecell(r, c, item);
            }
            if (row.pid == selectedpid)
                selectrow = r;
        }
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        const int was = selected.isEmpty() ? -1 : selected.first().row();
        if (selectrow >= 0 && selectrow != was)
            table->selectRow(selectrow);
        else if (selectrow < 0 && was >= 0)
            table->clearSelection(); // the selected process is not listed
        killlist = keptlist;
        keptlist.clear();
    }

    ui->pushButton_2->setEnabled(true);
    ui->pushButton_3->setEnabled(true);
    refreshing = false;
    PopupInput done;
    done.kind = PopupInput::Refreshed;
    feed(done);
    return false;
}

void monitorwindow::placecell(int row, int column, const QTableWidgetItem &wanted)
{
    QTableWidget *table = ui->tableWidget;
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        table->setItem(row, column, wanted.clone());
        return;
    }
    // Each role set only where it differs: the table hears of what changed.
    for (int role :
         {int(Qt::BackgroundRole), int(Qt::WhatsThisRole), startRole, int(Qt::DisplayRole),
          int(Qt::ToolTipRole), int(Qt::TextAlignmentRole), int(Qt::CheckStateRole),
          int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)}) {
        const QVariant value = wanted.data(role);
        if (item->data(role) != value)
            item->setData(role, value);
    }
    if (item->flags() != wanted.flags())
        item->setFlags(wanted.flags());
}

bool monitorwindow::focusNextPrevChild(bool next)
{
    // A sort button that has the focus is disabled while the table is
    // filled: the focus stays on it rather than passing to the next widget,
    // which a screen reader would announce, and back.
    if (refreshing)
        return true;
    return QWidget::focusNextPrevChild(next);
}

bool monitorwindow::pidselected(const QString &pid, qint64 start)
{
    return carryTick(killlist, pid, start, &keptlist);
}

void monitorwindow::stop_hide()
{
    // Closes whatever shows, and calls off the next refresh, whether the
    // machine opened the window or not (while the gauge builds it).
    PopupInput input;
    input.kind = PopupInput::CloseAsked;
    feed(input);
}

void monitorwindow::feed(const PopupInput &input)
{
    const PopupStep next = step(popup, input);
    popup = next.state;
    for (const PopupCommand &command : next.commands)
        carryout(command);
}

void monitorwindow::carryout(const PopupCommand &command)
{
    switch (command.kind) {
    case PopupCommand::Place:
        if (isVisible())
            qCDebug(lcFerrowisp).noquote()
                << QStringLiteral("process window moved by the window manager to %1,%2: "
                                  "asked again for %3,%4")
                       .arg(pos().x())
                       .arg(pos().y())
                       .arg(command.at.x())
                       .arg(command.at.y());
        move(command.at);
        break;
    case PopupCommand::Refresh:
        if (command.ms > 0)
            timer->start(command.ms);
        else
            getinfo();
        break;
    case PopupCommand::Show:
        show();
        break;
    case PopupCommand::Activate:
        activateWindow();
        break;
    case PopupCommand::TakeFocus:
        if (command.afterFocusChange)
            focustimer->start();
        else
            takefocus();
        break;
    case PopupCommand::CancelTakeFocus:
        focustimer->stop();
        break;
    case PopupCommand::FocusTable:
        ui->tableWidget->setFocus(Qt::OtherFocusReason);
        break;
    case PopupCommand::Hide:
        focustimer->stop();
        timer->stop();
        hide();
        break;
    case PopupCommand::ShowKillBox:
        showWarning(killmessage, this, QStringLiteral("杀死进程"), killtext,
                    killfailed ? QMessageBox::Warning : QMessageBox::Information);
        focusIfUnmanagedWhenShown(killmessage->windowHandle());
        // Once read, the box hands the keyboard back to this window: left to
        // the window manager, the focus may go to another program's window
        // (openbox and xfwm4 give it to the last other window, even after
        // this one has taken it back), and the gauge closes a window that
        // has lost it.
        connect(killmessage.data(), &QDialog::finished, this, [this] {
            PopupInput input;
            input.kind = PopupInput::BoxRead;
            feed(input);
        });
        break;
    }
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
        const SignalResult result =
            pidfds ? terminateProcess(ticked) : SignalResult{SignalOutcome::NoPidfd, {}};
        switch (result.outcome) {
        case SignalOutcome::Sent:
            signalled.append(ticked.pid);
            break;
        case SignalOutcome::Refused:
            refusals.append(result.refusal);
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
    int killed = signalled.size();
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
        const QVector<KillRefusal> refused =
            killRefusals(bytool, outputText(run.output), run.started && run.finished);
        killed += bytool.size() - refused.size();
        refusals += refused;
    }
    tellkilled(killed, inTickOrder(refusals, tickedPids(killlist)));

    killlist.clear();
    ui->pushButton->setEnabled(true);
}

void monitorwindow::tellkilled(int killed, const QVector<KillRefusal> &refusals)
{
    // What an earlier kill said is out of date.
    closekillmessage();
    QStringList parts;
    if (killed > 0)
        parts.append(QStringLiteral("已杀死 %1 个进程。").arg(killed));
    if (!refusals.isEmpty()) {
        QMap<QString, QString> names;
        const QTableWidget *table = ui->tableWidget;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (const QTableWidgetItem *first = table->item(r, NameColumn))
                names.insert(first->whatsThis(), first->text());
        }
        const QString text = killRefusalText(refusals, names);
        qCWarning(lcFerrowisp).noquote() << text;
        parts.append(text);
    }
    killtext = parts.join(QLatin1Char('\n'));
    killfailed = !refusals.isEmpty();

    PopupInput input;
    input.kind = PopupInput::Killed;
    input.killed = killed;
    input.refused = refusals.size();
    input.accessible = listening();
    feed(input);
}

void monitorwindow::hideEvent(QHideEvent *event)
{
    // The kill's box goes with the window it tells of: a top-level child is
    // not hidden with its parent, and one left behind another program's
    // window would be found only by chance.
    if (!event->spontaneous())
        closekillmessage();
    QWidget::hideEvent(event);
}

void monitorwindow::closekillmessage()
{
    if (!killmessage)
        return;
    // Put away, not read: the keyboard stays where it is.
    disconnect(killmessage.data(), &QDialog::finished, this, nullptr);
    killmessage->close();
}

void monitorwindow::takefocus()
{
    if (!isVisible())
        return;
    raise();
    // Asked once, as a pager asks. The toolkit's own request beside it is a
    // second one, in the name of the window that had the focus (the box,
    // going away): awesome then at times names this window active and
    // leaves the keyboard with another.
    if (!activateAsAsked(winId()))
        activateWindow();
    focusIfUnmanaged(winId());
}

void monitorwindow::on_pushButton_4_clicked()
{
    PopupInput input;
    input.kind = PopupInput::CloseAsked;
    feed(input);
}

void monitorwindow::on_tableWidget_itemSelectionChanged()
{
    // A refresh selects the remembered process itself, or none.
    if (refreshing)
        return;
    // Rows may be empty (a refresh whose shell did not start): then there is
    // nothing to remember.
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
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        PopupInput input;
        input.kind = PopupInput::Used;
        feed(input);
    }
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
    const QModelIndex before = table->currentIndex();
    table->selectRow(row);
    table->scrollTo(table->model()->index(row, NameColumn));
    // The keyboard's current cell may be on that row already (the first
    // row, before anything was selected): a screen reader, which follows the
    // current cell, is told of it all the same.
    if (table->currentIndex() == before && before.isValid())
        tellcell(before.row(), before.column(), QAccessible::Focus);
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
    telltick(box);
}

void monitorwindow::telltick(QTableWidgetItem *box)
{
    // A screen reader hears the tick's new state: the keyboard's current cell
    // moves onto the tick cell, whose name it reads ("已勾选"), the row staying
    // selected; where the current cell is there already, the cell's change
    // of state is sent, which it reads of the cell it is on.
    QTableWidget *table = ui->tableWidget;
    const QModelIndex index = table->model()->index(box->row(), TickColumn);
    if (table->currentIndex() != index) {
        table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    tellcell(box->row(), TickColumn, QAccessible::StateChanged);
}

void monitorwindow::tellcell(int row, int column, QAccessible::Event what)
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(ui->tableWidget);
    QAccessibleTableInterface *cells = view ? view->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(row, column) : nullptr;
    if (!cell)
        return;
    if (what == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(cell, what);
        QAccessible::updateAccessibility(&event);
    }
}

void monitorwindow::showEvent(QShowEvent *event)
{
    // The keys act on the table's rows: it has the focus whenever the
    // window opens, whichever button had it when the window went away.
    ui->tableWidget->setFocus(Qt::OtherFocusReason);
    if (!unmanagedfocus) {
        unmanagedfocus = true;
        focusIfUnmanagedWhenShown(windowHandle());
    }
    QWidget::showEvent(event);
}

void monitorwindow::moveEvent(QMoveEvent *event)
{
    // Only a shown window is moved by the window manager; the pending move
    // of a hidden one comes as it shows, at the place asked for.
    if (isVisible()) {
        PopupInput input;
        input.kind = PopupInput::Moved;
        input.at = event->pos();
        // A window manager's frame around it (herbstluftwm's, with a title).
        input.framed = frameGeometry().topLeft() != event->pos();
        feed(input);
    }
    QWidget::moveEvent(event);
}

void monitorwindow::mousePressEvent(QMouseEvent *event)
{
    PopupInput input;
    input.kind = PopupInput::Used;
    feed(input);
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
