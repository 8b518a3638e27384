#include "monitot.h"
#include "ui_monitot.h"

#include "compositor.h"
#include "diagnostics.h"
#include "gaugeaccessible.h"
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
#include "xwindowsystem.h"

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
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QVector>
#include <QWindow>

namespace {

// Tools run by the gauge may take this long to finish.
constexpr int toolFinishMs = 1000;

// A window manager sizes a window in the steps its size hints give, counted
// from their base size. At 150 % and 175 % the toolkit asks for steps of two
// device pixels (its one pixel, rounded), so the gauge's 129 device pixels
// came out as 128 and the tab's 27 as 26, and neither could then lie flush
// with the edge. With the base size at the size asked for, that size is one
// of the steps.
void sizeInSteps(QWidget *window, QSize size)
{
    window->setBaseSize(size);
    // Until the window exists the widget keeps the size to itself.
    if (QWindow *handle = window->windowHandle())
        handle->setBaseSize(size);
}

QPen outline(const QColor &colour)
{
    return QPen(QBrush(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

bool monitot::ownsWindow(const QWidget *window) const
{
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

monitot::monitot(QWidget *parent)
    : monitot(parent, nullptr)
{
}

monitot::monitot(QWidget *parent, WindowSystem *system)
    : QWidget(parent)
    , ui(new Ui_monitot)
    , windows(system ? system : new XWindowSystem(this))
{
    ui->setupUi(this);
    setGeometry(defaultGeometry(screenLayout()));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // A base size without a least size is the least size to a window
    // manager: the tab would be kept at the whole gauge's size.
    setMinimumSize(1, 1);

    quitaction = new QAction(QStringLiteral("退出"), this);
    monitoraction = new QAction(QStringLiteral("系统监视器"), this);
    connect(quitaction, SIGNAL(triggered(bool)), qApp, SLOT(quit()));
    connect(monitoraction, SIGNAL(triggered(bool)), this, SLOT(openmoniter()));

    mempercent = 0;
    memtried = false;
    memsampled = false;
    upspeed = QStringLiteral("↑0K");
    downspeed = QStringLiteral("↓0K");
    side = Floating;
    showall = true;

    // Screen readers read the gauge's figures in its name, which each tick
    // keeps current.
    installGaugeAccessible();
    describe();

    animation = new QPropertyAnimation(this, "geometry", this);
    connect(animation, SIGNAL(finished()), this, SLOT(animationfinished()));
    clock.start();
    // The dock state machine's timers: each restarted or stopped by its
    // commands, none left to fire on its own.
    asktimer = new QTimer(this);
    asktimer->setSingleShot(true);
    connect(asktimer, &QTimer::timeout, this, [this] {
        DockInput input;
        input.kind = DockInput::Asked;
        input.pointer = windows->pointer();
        feed(input);
    });
    placetimer = new QTimer(this);
    placetimer->setSingleShot(true);
    connect(placetimer, &QTimer::timeout, this, [this] {
        DockInput input;
        input.kind = DockInput::PlaceAsked;
        input.window = windows->placeOf(winId());
        feed(input);
    });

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
    connect(windows, &WindowSystem::pressed, this, &monitot::pressedsomewhere);
    connect(windows, &WindowSystem::managerChanged, this, &monitot::managerchanged);
    killer->installEventFilter(this);

    timer = new QTimer(this);
    timer->setInterval(1000);
    timer->setSingleShot(false);
    connect(timer, SIGNAL(timeout()), this, SLOT(timeout()));
    timer->start();

    peroutput = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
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
    if (showall) {
        getnetspeed();
    } else {
        // The first sample after unfolding starts afresh.
        speeds.reset();
    }
    getmemused();
    describe();
    update();

    DockInput input;
    input.kind = DockInput::Tick;
    input.visible = isVisible();
    if (input.visible) {
        const WindowSystem::Look seen = windows->look(winId(), watchesPointer(dock));
        input.pointer = seen.pointer;
        input.window = seen.window;
    }
    feed(input);
    PopupInput look;
    look.kind = PopupInput::Tick;
    look.ownActive = ownsWindow(QApplication::activeWindow());
    killer->feed(look);

    // The next tick a whole second from now. A tick that came late (the
    // event loop held by a refresh of a long process list) would otherwise
    // be followed a moment later by one on the timer's old beat: too short
    // a time to tell a rate from, the traffic of a few packets or none.
    timer->start();
}

void monitot::feed(DockInput input)
{
    input.now = clock.elapsed();
    input.buttonsHeld = QGuiApplication::mouseButtons() != Qt::NoButton;
    input.popupShown = killer->isVisible();
    input.current = geometry();
    input.cut = shaped && shape.cut;
    const DockStep next = step(dock, input);
    const bool refaced = takedock(next.state);
    for (const DockCommand &command : next.commands)
        carryout(command);
    // A fold that ends, or a tab drawn unfolded, changes the face alone: it
    // is cut and drawn anew, at the size the commands left.
    if (refaced) {
        reshape();
        update();
    }
}

bool monitot::takedock(const DockState &state)
{
    const bool changed = state.side != side || state.showall != showall;
    dock = state;
    side = dock.side;
    showall = dock.showall;
    return changed;
}

void monitot::carryout(const DockCommand &command)
{
    switch (command.kind) {
    case DockCommand::Animate:
        animation->stop();
        animation->setDuration(animationMs);
        animation->setStartValue(command.rect);
        animation->setEndValue(command.to);
        sizeInSteps(this, command.to.size());
        animation->start();
        break;
    case DockCommand::Place:
        // The window's own place, never the frame's: the toolkit's move()
        // adds the frame it believes in, which for a border drawn on the
        // window itself (bspwm) is once too often.
        sizeInSteps(this, command.rect.size());
        if (command.rect != geometry())
            setGeometry(command.rect);
        break;
    case DockCommand::Store:
        saveset();
        break;
    case DockCommand::AskAgain:
        asktimer->start(command.ms);
        break;
    case DockCommand::CancelAsk:
        asktimer->stop();
        break;
    case DockCommand::AskPlace:
        placetimer->start(command.ms);
        break;
    case DockCommand::Clicked: {
        PopupInput input;
        input.kind = PopupInput::Clicked;
        input.at = popupplace();
        killer->feed(input);
        break;
    }
    case DockCommand::Dragged: {
        // Put where the user wants it: its home is where it is dropped.
        awayfromhome = false;
        PopupInput input;
        input.kind = PopupInput::Dragged;
        killer->feed(input);
        break;
    }
    case DockCommand::FinishAnimation:
        // Stopped, not run to its end: its end is no input of its own.
        animation->stop();
        sizeInSteps(this, animation->endValue().toRect().size());
        setGeometry(animation->endValue().toRect());
        break;
    case DockCommand::ChooseWindowType:
        windows->keepOffTaskbar(winId());
        windows->chooseWindowType(windowHandle(), command.text);
        break;
    case DockCommand::Log:
        qCDebug(lcFerrowisp).noquote() << command.text;
        break;
    }
}

QPoint monitot::popupplace()
{
    if (killer->isVisible())
        return killer->pos();
    const ScreenArea screen = screenFor(screenLayout(), dock.place);
    bool above = false;
    const QPoint at = popupPosition(dock.place.topLeft(), killer->size(), screen.available, &above);
    if (above)
        qCDebug(lcFerrowisp).noquote() << popupAboveLine(at.y());
    return at;
}

QString monitot::readout() const
{
    return readouttext;
}

void monitot::describe()
{
    // Folded, the gauge draws no speeds, and a screen reader hears none.
    // Read when a screen reader asks: no change is announced (see
    // gaugeaccessible.cpp).
    readouttext = gaugeDescription(memFigure(mempercent, memtried, memsampled),
                                   showall ? upspeed : QString(), showall ? downspeed : QString());
}

void monitot::getnetspeed()
{
    upspeed.clear();
    downspeed.clear();

    // ip reads the counters as soon as it starts: the sample's time is the
    // run's start, whatever keeps this process from reading the output.
    const qint64 asked = speeds.clock();
    const ToolRun run = runTool(process, QStringLiteral("ip"),
                                {QStringLiteral("-s"), QStringLiteral("link")}, toolFinishMs);
    toolran(QStringLiteral("ip"), run.fault);
    if (!run.finished)
        return;
    const QString text = outputText(run.output);
    if (text.isEmpty())
        return;

    speeds.sample(interfaceCountersFromIpLink(text), asked, &upspeed, &downspeed);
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
        DockInput input;
        input.kind = DockInput::Mapping;
        input.manager = windows->windowManager();
        feed(input);
        sizeInSteps(this, size());
        // On a monitor of another scale the cut is made afresh.
        connect(windowHandle(), &QWindow::screenChanged, this, &monitot::reshape,
                Qt::UniqueConnection);
        reshape();
    }
    QWidget::showEvent(event);
}

bool monitot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == killer && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            // Before it is mapped; its native window, made now if it is not
            // yet, took the gauge as the one it is transient for.
            windows->keepOffTaskbar(killer->winId());
            windows->keepWherePut(killer->windowHandle());
        }
        windows->watchPresses(event->type() == QEvent::Show);
    }
    if (watched == this && event->type() == QEvent::Paint && !painted) {
        painted = true;
        DockInput input;
        input.kind = DockInput::FirstPaint;
        feed(input);
    }
    return QWidget::eventFilter(watched, event);
}

void monitot::pressedsomewhere(int button, QPoint pos)
{
    // Whether it closes the process window is the window's machine's rule.
    PopupInput input;
    input.kind = PopupInput::PressOutside;
    input.button = button;
    input.global = pos;
    // The program's own windows: the gauge (whose click toggles the process
    // window itself), the process window, its message boxes, the menu.
    const QWidgetList windowlist = QApplication::topLevelWidgets();
    for (const QWidget *window : windowlist) {
        if (window->isVisible())
            input.own.append(window->frameGeometry());
    }
    // And the two windows where the X server has them: the toolkit can be a
    // step behind a window manager that has just placed one.
    for (const QWidget *window :
         {static_cast<const QWidget *>(this), static_cast<const QWidget *>(killer)}) {
        const WindowPlace real = windows->placeOf(window->winId());
        if (!real.inner.isNull())
            input.own.append(real.inner);
    }
    killer->feed(input);
}

void monitot::managerchanged(const QString &manager)
{
    DockInput input;
    input.kind = DockInput::ManagerChanged;
    input.manager = manager;
    feed(input);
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

void monitot::openprocesses()
{
    // Asked for from a key of the desktop, by another process: opened, or
    // its table given the keyboard where it is open.
    PopupInput input;
    input.kind = PopupInput::Asked;
    input.at = popupplace();
    killer->feed(input);
}

void monitot::mousePressEvent(QMouseEvent *event)
{
    DockInput input;
    input.kind = DockInput::Press;
    input.button = event->button();
    input.global = event->globalPos();
    input.local = event->pos();
    input.window = windows->placeOf(winId());
    feed(input);
    // The closed hand while the machine holds the gauge (a left press).
    setCursor(dock.held ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

void monitot::mouseMoveEvent(QMouseEvent *event)
{
    DockInput input;
    input.kind = DockInput::Move;
    input.global = event->globalPos();
    input.local = event->pos();
    input.fromPress = windows->dragFromPress();
    feed(input);
    event->accept();
}

void monitot::mouseReleaseEvent(QMouseEvent *event)
{
    DockInput input;
    input.kind = DockInput::Release;
    input.button = event->button();
    input.global = event->globalPos();
    input.local = event->pos();
    input.fromPress = windows->dragFromPress();
    feed(input);
    setCursor(dock.held ? Qt::ClosedHandCursor : Qt::ArrowCursor);
    event->accept();
}

void monitot::enterEvent(QEvent *event)
{
    DockInput input;
    input.kind = DockInput::Enter;
    // An enter that is not over the gauge as the toolkit places it means
    // that place is wrong.
    const auto *enter = dynamic_cast<const QEnterEvent *>(event);
    input.inside = !enter || rect().contains(enter->pos());
    feed(input);
}

void monitot::leaveEvent(QEvent *)
{
    DockInput input;
    input.kind = DockInput::Leave;
    input.pointer = windows->pointer();
    feed(input);
}

void monitot::animationfinished()
{
    DockInput input;
    input.kind = DockInput::AnimationEnded;
    feed(input);
}

void monitot::poscheck()
{
    const DockStep first =
        initialDock(geometry(), static_cast<Side>(side), showall, screenLayout());
    takedock(first.state);
    for (const DockCommand &command : first.commands)
        carryout(command);
    installEventFilter(this);
}

void monitot::followscreens()
{
    DockInput input;
    input.kind = DockInput::ScreensChanged;
    input.screens = screenLayout();
    // A move the screens cause is none of the user's: the place it leads to
    // is stored for no output until comehome() has looked where it is.
    awayfromhome = peroutput;
    feed(input);
    // The gauge's monitor may have changed its scale.
    reshape();
    if (peroutput)
        comehome();
}

namespace {

// The places stored for each output, those that are no place at all left out.
QVector<OutputEntry> storedentries(QString *home)
{
    QVector<OutputEntry> entries;
    for (const StoredOutputValues &values : readOutputStore(home)) {
        const StoredState state =
            storedState(values.geometry, values.side, values.showall, QRect());
        if (!values.output.isEmpty() && !state.geometry.isNull())
            entries.append({values.output, state.geometry, state.side, state.showall});
    }
    return entries;
}

} // namespace

void monitot::comehome()
{
    const QVector<NamedOutput> outputs = namedOutputs();
    const RestingState rest = resting(dock);
    if (home.isEmpty() || entryOn(outputs, rest.geometry, rest.side, rest.showall).output == home) {
        awayfromhome = false;
        return;
    }
    awayfromhome = true;
    QString stored;
    const OutputRestore back = restoreOnOutputs(storedentries(&stored), home, outputs);
    // Not while the user holds it.
    if (!back.found || back.output != home || dock.held
        || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    qCDebug(lcFerrowisp).noquote() << QStringLiteral("screens changed, back on %1 at %2,%3")
                                          .arg(home)
                                          .arg(back.geometry.x())
                                          .arg(back.geometry.y());
    animation->stop();
    const DockStep placed = initialDock(back.geometry, back.side, back.showall, screenLayout());
    takedock(placed.state);
    for (const DockCommand &command : placed.commands)
        carryout(command);
    awayfromhome = false;
    reshape();
    update();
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
    if (!peroutput)
        return;
    // Back on the output it was last put on, at its place there, where that
    // output is present; else at its place on another output it was on, or
    // by the three values above where it was on none of those present. Its
    // home stays the output it was put on, to go back to when that comes.
    const OutputRestore back = restoreOnOutputs(storedentries(&home), home, namedOutputs());
    awayfromhome = !home.isEmpty() && back.output != home;
    if (!back.found)
        return;
    setGeometry(back.geometry);
    side = back.side;
    showall = back.showall;
}

void monitot::saveset()
{
    // A gauge at rest, or the rest it is on its way to.
    const RestingState rest = resting(dock);
    writeStore(rest.geometry, rest.side, rest.showall);
    // Its place on its output, unless the screens alone moved it there: it
    // goes back to its own output when that comes back.
    if (!peroutput || awayfromhome)
        return;
    const OutputEntry entry = entryOn(namedOutputs(), rest.geometry, rest.side, rest.showall);
    writeOutputStore(entry.output, entry.place, entry.side, entry.showall);
    home = entry.output;
}
