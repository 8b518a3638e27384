#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dockstate.h"
#include "gaugeface.h"
#include "placement.h"
#include "toolfaults.h"

class Compositor;
class QAction;
class QMessageBox;
class QPropertyAnimation;
class QTimer;
class ToolProcess;
class WindowSystem;
class monitorwindow;

class Ui_monitot;

// The floating gauge: upload and download of the last second, and the memory
// in use as a textured ball. Docks to the left, top or right edge and folds
// into a tab there; a click opens the process window. What it does with its
// window is decided by the dock state machine (dockstate.h): this widget
// turns Qt's events and the window system's reports into its inputs, and
// carries out its commands.
class monitot : public QWidget
{
    Q_OBJECT

public:
    explicit monitot(QWidget *parent = nullptr);
    // A gauge that asks `system` (which outlives it) about the desktop; the
    // one above builds the X window system itself.
    monitot(QWidget *parent, WindowSystem *system);
    ~monitot() override;

    int memusing();

    // The figures as drawn, as a screen reader reads them.
    QString readout() const;

    // Whether `window` is one of the program's: the gauge, its process
    // window, or a box or menu either opened.
    bool ownsWindow(const QWidget *window) const;

public slots:
    // Opens the process window where a click on the gauge would, or raises
    // it where it is open, with the keyboard focus in its table.
    void openprocesses();

    // How a run of `tool` went; a tool that starts or stops failing is
    // reported once, and named in the tooltip while it fails.
    void toolran(const QString &tool, ToolFault fault);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void animationfinished();
    void timeout();
    void openmoniter();
    void followscreens();
    void pressedsomewhere(int button, QPoint pos);
    void managerchanged(const QString &manager);
    // Cuts the window to what it draws where no compositing manager runs
    // (the translucent corners would be black), and uncuts it where one
    // does. Called wherever the face, the size, the scale or the compositor
    // may change; nothing to do while they stay.
    void reshape();

private:
    void setup();
    // Feeds `input` to the dock state machine and carries out what it says.
    void feed(DockInput input);
    // Takes `state` as the dock state; `side` and `showall` follow it.
    // Whether either changed.
    bool takedock(const DockState &state);
    void carryout(const DockCommand &command);
    // Where the process window opens: beside the gauge, or where it is.
    QPoint popupplace();
    void getnetspeed();
    void getmemused();
    // Sets what screen readers read: the figures as drawn.
    void describe();
    void poscheck();
    void readset();
    void saveset();
    // Back to its home output, at its place there, when the screens changed
    // and that output is present again (the place of each output is kept
    // where the windows are layer surfaces, see outputplace.h).
    void comehome();

    const QPixmap &texture(int percent);
    // Takes `watched` as what says whether a compositing manager runs.
    void watchcompositor(Compositor *watched);

    Ui_monitot *ui;
    int mempercent;
    bool memtried;   // a memory sample has been taken
    bool memsampled; // and one of them gave a figure
    ToolFaults toolfaults;
    QString upspeed;
    QString downspeed;
    QString readouttext; // the figures as last drawn, for screen readers
    DockState dock;
    int side;     // as drawn: read from the store, then the dock state's,
    bool showall; // set by takedock() alone
    ToolProcess *process;
    QTimer *timer;
    SpeedSampler speeds; // lastup and lastdown: the byte totals of the last sample
    QAction *quitaction;
    QAction *monitoraction;
    monitorwindow *killer;
    QPropertyAnimation *animation;
    QTimer *asktimer;   // asks for the pointer report again
    QTimer *placetimer; // asks for the window's place after a drop
    QElapsedTimer clock;
    WindowSystem *windows;
    bool painted = false;
    QPointer<QMessageBox> monitormessage; // no system monitor found, while shown

    Compositor *compositor = nullptr;
    // What the window was last cut for: the face, size and scale, and
    // whether it was cut at all.
    struct Shape
    {
        int side = Floating;
        bool showall = true;
        QSize size;
        qreal ratio = 0;
        bool cut = false;
        bool operator==(const Shape &other) const
        {
            return side == other.side && showall == other.showall && size == other.size
                   && ratio == other.ratio && cut == other.cut;
        }
    } shape;
    bool shaped = false; // reshape() ran once
    // Where the gauge keeps a place for each output (a Wayland session: its
    // outputs have names that stay), the output it was last put on, and
    // whether it is where it is by the screens' doing alone (that output
    // went or changed), not the user's: such a place is stored for no output.
    bool peroutput = false;
    QString home;
    bool awayfromhome = false;

    QPixmap textures[3]; // decoded once, on first paint, and again on a change of scale

    friend struct TestAccess;
};
