#include "monitot.h"
#include "ui_monitot.h"

#include "compositor.h"
#include "desktoppointer.h"
#include "diagnostics.h"
#include "gaugetext.h"
#include "memstats.h"
#include "monitorwindow.h"
#include "netstats.h"
#include "outsidetext.h"
#include "pointerrules.h"
#include "screens.h"
#include "settingsstore.h"
#include "storedstate.h"
#include "sysmonitor.h"
#include "theme.h"
#include "toolrun.h"
#include "warningbox.h"
#include "windowstates.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPropertyAnimation>
#include <QRegion>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QVector>

namespace {

// Tools run by the gauge may take this long to finish.
constexpr int toolFinishMs = 1000;

constexpr int animationMs = 150;

// Puts the gauge back, at its first paint, where start-up placed it. A window
// manager that reparents the newly shown gauge can leave the toolkit believing
// it sits elsewhere (openbox: at 0,0, whenever the first configure event is
// handled late); the handlers then fold, unfold and snap from that wrong
// place. Asking for the position again makes the window manager confirm it.
class StartPlace : public QObject
{
public:
    StartPlace(QWidget *gauge, const QAbstractAnimation *animation)
        : QObject(gauge)
        , gauge(gauge)
        , animation(animation)
        , place(gauge->pos())
    {
        gauge->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == gauge && event->type() == QEvent::Paint) {
            gauge->removeEventFilter(this);
            // An unfold that already runs places the gauge itself.
            if (animation->state() != QAbstractAnimation::Running)
                gauge->move(place);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *gauge;
    const QAbstractAnimation *animation;
    QPoint place;
};

// Whether the active window is a dialog that `window` opened.
bool ownsActiveWindow(const QWidget *window)
{
    for (const QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget()) {
        if (w == window)
            return true;
    }
    return false;
}

QPen outline(const QColor &colour)
{
    return QPen(QBrush(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

monitot::monitot(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_monitot)
{
    ui->setupUi(this);
    setGeometry(defaultGeometry(screenLayout()));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, true);

    quitaction = new QAction(QStringLiteral("退出"), this);
    monitoraction = new QAction(QStringLiteral("系统监视器"), this);
    connect(quitaction, SIGNAL(triggered(bool)), qApp, SLOT(quit()));
    connect(monitoraction, SIGNAL(triggered(bool)), this, SLOT(openmoniter()));

    mempercent = 0;
    memtried = false;
    memsampled = false;
    upspeed = QStringLiteral("↑0K");
    downspeed = QStringLiteral("↓0K");
    dragoffset = QPoint(0, 0);
    side = Floating;
    showall = true;

    // Screen readers name the gauge by this, and read its figures from the
    // description, which each tick keeps current.
    setAccessibleName(QStringLiteral("Ferrowisp"));
    describe();

    animation = new QPropertyAnimation(this, "geometry", this);
    connect(animation, SIGNAL(finished()), this, SLOT(animationfinished()));

    clicked = true;
    process = new ToolProcess(this);
    PlainToolTips::install(this);

    // The window fills its table once while it is built; it then stays put
    // away, refreshing nothing, until a click opens it.
    killer = new monitorwindow(this);
    killer->stop_hide();

    // Most window managers leave the focus where it was on a click on the
    // bare desktop, so the process window's loss of focus never comes: a
    // press anywhere outside the program's windows closes it as well. Presses
    // are watched only while the window is open.
    pointer = new DesktopPointer(this);
    connect(pointer, &DesktopPointer::pressed, this, &monitot::pressedsomewhere);
    killer->installEventFilter(this);

    timer = new QTimer(this);
    timer->setInterval(1000);
    timer->setSingleShot(false);
    connect(timer, SIGNAL(timeout()), this, SLOT(timeout()));
    timer->start();

    readset();
    poscheck();
    watchcompositor(new Compositor(this));

    // Monitors come, go and change size while the gauge runs.
    connect(new ScreenWatcher(this), SIGNAL(changed()), this, SLOT(followscreens()));
}

monitot::~monitot()
{
    saveset();
    delete ui;
}

int monitot::memusing()
{
    return mempercent;
}

void monitot::toolran(const QString &tool, ToolFault fault)
{
    const QString warning = toolfaults.record(tool, fault);
    if (!warning.isEmpty())
        qCWarning(lcFerrowisp).noquote() << warning;
    // A tool that keeps failing may fail another way: the tooltip follows.
    // While everything works there is nothing to change.
    if (warning.isEmpty() && fault == ToolFault::None)
        return;
    const QString tip = toolfaults.toolTip();
    if (tip != toolTip())
        setToolTip(tip);
}

void monitot::timeout()
{
    // The window manager may leave the focus on the gauge that was just
    // clicked rather than hand it to the process window: that is no loss of
    // focus. Any other window having it is.
    // Nor is its own message box (the warning of a failed kill) having it.
    if (killer->isVisible() && !killer->isActiveWindow() && !isActiveWindow()
        && !ownsActiveWindow(killer))
        killer->stop_hide();

    if (showall) {
        getnetspeed();
    } else {
        // The first sample after unfolding starts afresh.
        speeds.reset();
    }
    getmemused();
    describe();
    update();
    followwindow();

    // A pointer that came or went with no enter or leave to tell (a hover
    // that brought none). Not right after an animation, while the window
    // manager may still be placing the window: that end settles by itself.
    if (!rested.isValid() || rested.elapsed() >= 2 * animationMs)
        settling = settle();
}

void monitot::followwindow()
{
    // Not while the gauge is on its way: dragged, folding or unfolding.
    if (!isVisible() || animation->state() == QAbstractAnimation::Running
        || (QApplication::mouseButtons() & Qt::LeftButton))
        return;
    const QRect reported = pointer->placeOf(winId());
    const bool steady = follower.take(reported, geometry());
    if (reported.isNull())
        return;
    // The manager refused the place or changed it (a position ignored, a
    // window kept partly on screen, a minimum size): the gauge is docked only
    // where it really touches a dock line, and what is stored is where it is.
    // The toolkit may have heard of the place already (a manager that
    // answers a resize with the position it kept), so the side is checked
    // even where the two agree.
    const ScreenArea screen = screenFor(screenLayout(), reported);
    const Drop settled = settledAt(static_cast<Side>(side), reported, dockEdges(screen));
    if (!steady && !(reported == geometry() && settled.side != side))
        return;
    qCDebug(lcFerrowisp) << "the window manager keeps the gauge at" << reported << "not"
                         << geometry() << "side" << side << "->" << settled.side;
    side = settled.side;
    QRect place = reported;
    // Undocked, the gauge never is a tab: a fold that began from a place the
    // gauge never reached is undone.
    if (side == Floating && (place.width() < gaugeWidth || place.height() < gaugeHeight)) {
        place.setSize(place.size().expandedTo(QSize(gaugeWidth, gaugeHeight)));
        showall = true;
        update();
    }
    setGeometry(place);
    saveset();
}

void monitot::describe()
{
    // Folded, the gauge draws no speeds, and a screen reader hears none.
    const QString text =
        gaugeDescription(memFigure(mempercent, memtried, memsampled), showall ? upspeed : QString(),
                         showall ? downspeed : QString());
    // Every change reaches the accessibility bus as an event: the same
    // figures a second later are none.
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

void monitot::getnetspeed()
{
    upspeed.clear();
    downspeed.clear();

    const ToolRun run = runTool(process, QStringLiteral("ip"),
                                {QStringLiteral("-s"), QStringLiteral("link")}, toolFinishMs);
    toolran(QStringLiteral("ip"), run.fault);
    if (!run.finished)
        return;
    const QString text = outputText(run.output);
    if (text.isEmpty())
        return;

    speeds.sample(netTotalsFromIpLink(text), &upspeed, &downspeed);
}

void monitot::getmemused()
{
    const ToolRun run =
        runTool(process, QStringLiteral("free"), {QStringLiteral("-m")}, toolFinishMs);
    toolran(QStringLiteral("free"), run.fault);
    memtried = true;
    if (!run.finished)
        return;
    const QString text = outputText(run.output);
    if (text.isEmpty())
        return;
    mempercent = memPercentFromFree(text);
    memsampled = true;
}

const QPixmap &monitot::texture(int percent)
{
    const int scale = textureScale(devicePixelRatioF());
    QPixmap &image = textures[static_cast<int>(memLevel(percent))];
    if (image.isNull() || image.devicePixelRatio() != scale) {
        image = QPixmap(texturePath(percent, scale));
        image.setDevicePixelRatio(scale);
    }
    return image;
}

void monitot::watchcompositor(Compositor *watched)
{
    if (compositor)
        disconnect(compositor, nullptr, this, nullptr);
    compositor = watched;
    connect(compositor, &Compositor::changed, this, &monitot::reshape);
    reshape();
}

void monitot::reshape()
{
    // Cut once the window exists (at its first show): before that there is
    // nothing to cut.
    if (!windowHandle())
        return;
    const Shape now{side, showall, size(), devicePixelRatioF(), !compositor->active()};
    if (shaped && now == shape)
        return;
    if (!shaped || now.cut != shape.cut)
        qCDebug(lcFerrowisp).noquote() << shapeLine(now.cut);
    shaped = true;
    shape = now;
    // On X the cut is made in device pixels, as finely as the painter
    // draws; elsewhere in pixels.
    if (!now.cut) {
        if (!uncutWindow(windowHandle()))
            clearMask();
        return;
    }
    const GaugeFace face = gaugeFace(side, showall);
    const qreal ratio = devicePixelRatioF();
    const QVector<QRect> fine = faceShape(face, (QSizeF(size()) * ratio).toSize(), ratio);
    if (cutWindow(windowHandle(), fine))
        return;
    const QVector<QRect> runs = faceShape(face, size());
    QRegion region;
    region.setRects(runs.constData(), runs.size());
    setMask(region);
}

void monitot::resizeEvent(QResizeEvent *event)
{
    reshape();
    QWidget::resizeEvent(event);
}

void monitot::paintEvent(QPaintEvent *event)
{
    // A fold that ends, or a tab drawn unfolded, changes the face alone.
    reshape();
    const GaugeFace face = gaugeFace(side, showall);
    QFont font;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (face.panel) {
        QLinearGradient panel(0, 0, 0, gaugeHeight);
        panel.setColorAt(0, Qt::white);
        panel.setColorAt(1, QColor(224, 224, 224));
        painter.setBrush(panel);
        painter.setPen(outline(QColor(210, 210, 210)));
        painter.drawRoundedRect(face.panelRect, ballRadius, ballRadius, Qt::AbsoluteSize);

        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(outline(Qt::red));
        painter.drawText(face.upRect, Qt::AlignLeft | Qt::AlignVCenter, upspeed);
        painter.setPen(outline(QColor(60, 150, 21)));
        painter.drawText(face.downRect, Qt::AlignLeft | Qt::AlignVCenter, downspeed);
    }

    const QPixmap &image = texture(mempercent);
    const QPixmap window = image.copy(textureWindow(mempercent, qRound(image.devicePixelRatio())));
    painter.setBrush(QBrush(Qt::green, window));
    painter.setBrushOrigin(face.textureOrigin);
    painter.setPen(outline(QColor(210, 210, 210)));
    painter.drawRoundedRect(face.ball, ballRadius, ballRadius, Qt::AbsoluteSize);

    const QString number = memFigure(mempercent, memtried, memsampled);
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    painter.setPen(outline(face.panel ? QColor(180, 180, 180) : QColor(150, 150, 150)));
    font.setPixelSize(face.figurePixels);
    painter.setFont(font);
    painter.drawText(face.shadow, centred, number);
    painter.setPen(outline(QColor(255, 255, 255)));
    painter.drawText(face.figure, centred, number);

    QWidget::paintEvent(event);
}

void monitot::contextMenuEvent(QContextMenuEvent *)
{
    QMenu menu(this);
    menu.addAction(monitoraction);
    menu.addAction(quitaction);
    menu.exec(QCursor::pos());
}

void monitot::showEvent(QShowEvent *event)
{
    // Before the window is mapped: a gauge is no application of the
    // taskbar's or the pager's.
    if (!event->spontaneous()) {
        keepOffTaskbar(winId());
        allowFlushEdges(windowHandle(), pointer->windowManager());
        reshape();
    }
    QWidget::showEvent(event);
}

bool monitot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == killer && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            keepOffTaskbar(killer->winId());
        pointer->watchPresses(event->type() == QEvent::Show);
    }
    return QWidget::eventFilter(watched, event);
}

void monitot::pressedsomewhere(int button, QPoint pos)
{
    if (!killer->isVisible())
        return;
    // The program's own windows: the gauge (whose click toggles the process
    // window itself), the process window, its message boxes, the menu.
    QVector<QRect> own;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->isVisible())
            own.append(window->frameGeometry());
    }
    // And the two windows where the X server has them: the toolkit can be a
    // step behind a window manager that has just placed one.
    for (const QWidget *window :
         {static_cast<const QWidget *>(this), static_cast<const QWidget *>(killer)}) {
        const QRect real = pointer->placeOf(window->winId());
        if (!real.isNull())
            own.append(real);
    }
    if (pressClosesPopup(button, pos, own))
        killer->stop_hide();
}

void monitot::openmoniter()
{
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QString &name : systemMonitorCandidates(desktop)) {
        const QString program = QStandardPaths::findExecutable(name);
        // Detached: it is no child of the gauge and outlives it.
        if (!program.isEmpty() && QProcess::startDetached(program, QStringList()))
            return;
    }

    const QString text =
        QStringLiteral("没有找到系统监视器。请安装 %1 软件包。").arg(systemMonitorPackage(desktop));
    qCWarning(lcFerrowisp).noquote()
        << "no system monitor found; install" << systemMonitorPackage(desktop);
    showWarning(monitormessage, this, QStringLiteral("系统监视器"), text);
}

void monitot::mousePressEvent(QMouseEvent *event)
{
    // The press carries the window system's own idea of where the gauge is.
    // Right after a window manager reparents a newly shown window, the
    // toolkit can keep a wrong position for it (0,0 under openbox when the
    // first configure event is handled late); every later step works from
    // pos(), so take the true one. No-op whenever the two agree.
    const QPoint where = event->globalPos() - event->pos();
    if (where != pos() && animation->state() != QAbstractAnimation::Running)
        move(where);

    if (event->button() != Qt::LeftButton)
        return;
    dragoffset = event->globalPos() - pos();
    setCursor(Qt::ClosedHandCursor);
    clicked = true;
}

void monitot::mouseMoveEvent(QMouseEvent *event)
{
    // Only a left press sets the drag offset: any other button held would
    // move the gauge by a stale one.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    killer->stop_hide();
    move(event->globalPos() - dragoffset);
    event->accept();
    clicked = false;
}

void monitot::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button drops or clicks the gauge.
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::ArrowCursor);

    const ScreenArea screen = screenFor(screenLayout(), geometry());
    const Drop drop = dropAt(geometry(), dockEdges(screen));
    side = drop.side;
    if (drop.pos != pos())
        move(drop.pos);

    // A click while the process window is open only closes it.
    if (killer->isVisible()) {
        killer->stop_hide();
        return;
    }

    if (clicked) {
        bool above = false;
        const QPoint at = popupPosition(pos(), killer->size(), screen.available, &above);
        if (above)
            qCDebug(lcFerrowisp).noquote() << popupAboveLine(at.y());
        killer->move(at);
        killer->getinfo();
        killer->show();
        killer->activateWindow();
    }

    qCDebug(lcFerrowisp).noquote() << releasedLine(pos());
    clicked = true;
    saveset();
    // A window manager answers the move a moment later, or never: what is
    // stored follows where it puts the gauge.
    follower.reset();
    QTimer::singleShot(250, this, &monitot::followwindow);
    QTimer::singleShot(500, this, &monitot::followwindow);
    event->accept();
}

void monitot::enterEvent(QEvent *event)
{
    if (animation->state() == QAbstractAnimation::Running)
        return;
    // An enter that is not over the gauge as the toolkit places it means that
    // place is wrong (see the press); unfolding from there would throw the
    // gauge across the desktop, so it stays as it is until a press corrects
    // its position.
    const auto *enter = dynamic_cast<const QEnterEvent *>(event);
    if (enter && !rect().contains(enter->pos()))
        return;
    settling = false;
    unfold();
}

void monitot::unfold()
{
    showall = true;
    Fold fold;
    if (!unfoldRects(static_cast<Side>(side), geometry(), &fold) || fold.from == fold.to)
        return;
    animation->setDuration(animationMs);
    animation->setStartValue(fold.from);
    animation->setEndValue(fold.to);
    animation->start();
}

void monitot::leaveEvent(QEvent *)
{
    // Some window managers (openbox) move the frame before they resize the
    // window in it: while the right-edge tab unfolds, the pointer briefly
    // lies over the frame but outside the window, and a leave arrives with
    // the pointer still over the gauge. Folding then would undo the unfold.
    // The X server says whether the pointer is over an X window at all: under
    // XWayland the position it reports is stale once the pointer is over a
    // Wayland window or the bare desktop.
    PointerReport report = pointer->report();
    if (report.over == PointerReport::Unknown)
        report.pos = QCursor::pos();
    if (!pointerLeft(report, geometry()))
        return;
    // A compositor (mutter's Wayland session) moves the window before it
    // resizes it: while the tab unfolds, the pointer is for a moment over no
    // X window, with the position X last saw inside the gauge's new place.
    // A pointer that really left looks the same, so whether it went is asked
    // again once the gauge is at rest.
    if (animation->state() == QAbstractAnimation::Running && report.over == PointerReport::NoWindow
        && animation->endValue().toRect().contains(report.pos)) {
        recheck = true;
        return;
    }
    // At rest the same happens just after an unfold, while the compositor
    // still resizes the window: asked again once it is done, a pointer that
    // stayed is back over the gauge, one that went is still over no window.
    if (leaveUncertain(report, geometry())) {
        QTimer::singleShot(2 * animationMs, this, [this] {
            const PointerReport again = pointer->report();
            if (animation->state() == QAbstractAnimation::Running
                || (again.over == PointerReport::SomeWindow && !pointerLeft(again, geometry())))
                return;
            settling = false;
            fold();
        });
        return;
    }
    settling = false;
    fold();
}

void monitot::fold()
{
    Fold fold;
    if (!foldRects(static_cast<Side>(side), geometry(), &fold)) {
        showall = true;
        return;
    }
    const bool running = animation->state() == QAbstractAnimation::Running;
    if (fold.from == fold.to && !running) {
        // Already the tab. It is drawn as one unless it was docked at tab
        // size while drawn unfolded (a tab dragged off its edge and back).
        if (showall) {
            showall = false;
            update();
        }
        return;
    }
    // A leave while the unfold still runs turns it round from where it is.
    animation->stop();
    showall = true;
    animation->setDuration(animationMs);
    animation->setStartValue(fold.from);
    animation->setEndValue(fold.to);
    animation->start();
}

void monitot::animationfinished()
{
    showall = width() >= gaugeWidth;
    qCDebug(lcFerrowisp).noquote() << animationLine(showall);
    // An enter or leave that came while the animation ran was ignored or
    // put off: the gauge now follows where the pointer really is, asked once
    // the window manager has placed the window. Not at the end of such a
    // settling animation itself, unless a leave was put off meanwhile, so a
    // pointer report that keeps flickering cannot keep it moving.
    const bool again = !settling || recheck;
    settling = false;
    recheck = false;
    rested.start();
    if (again)
        QTimer::singleShot(2 * animationMs, this, [this] { settling = settle(); });
}

bool monitot::settle()
{
    // Only a docked gauge folds; none while it moves or is held by a button
    // (a drag, a click under way).
    const bool docked = side == LeftEdge || side == TopEdge || side == RightEdge;
    if (!docked || animation->state() == QAbstractAnimation::Running
        || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    const PointerReport report = pointer->report();
    switch (settleFor(report, geometry(), !showall)) {
    case Settle::Unfold:
        qCDebug(lcFerrowisp) << "pointer on the tab at" << report.pos << ": unfold";
        unfold();
        break;
    case Settle::Fold:
        qCDebug(lcFerrowisp) << "pointer gone to" << report.pos << ": fold";
        fold();
        break;
    case Settle::Stay:
        return false;
    }
    return animation->state() == QAbstractAnimation::Running;
}

void monitot::poscheck()
{
    // Only pulled onto the monitors: the gauge is kept where the store put
    // it, docked or not, as long as it is wholly in sight.
    move(placeOnScreens(screenLayout(), geometry(), Floating));
    new StartPlace(this, animation);
}

void monitot::followscreens()
{
    // A fold or unfold under way ends where it was going, so that the gauge
    // is moved at its final size.
    if (animation->state() == QAbstractAnimation::Running)
        animation->setCurrentTime(animation->totalDuration());
    const QPoint place = placeOnScreens(screenLayout(), geometry(), static_cast<Side>(side));
    if (place == pos())
        return;
    qCDebug(lcFerrowisp) << "screens changed, moved from" << pos() << "to" << place;
    move(place);
    saveset();
}

void monitot::readset()
{
    const StoredValues stored = readStore();
    const StoredState state =
        storedState(stored.geometry, stored.side, stored.showall, defaultGeometry(screenLayout()));
    setGeometry(state.geometry);
    side = state.side;
    showall = state.showall;
}

void monitot::saveset()
{
    writeStore(geometry(), side, showall);
}
