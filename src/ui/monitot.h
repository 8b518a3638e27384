#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "gaugeface.h"
#include "placement.h"
#include "toolfaults.h"

class Compositor;
class DesktopPointer;
class QAction;
class QMessageBox;
class QPropertyAnimation;
class QTimer;
class ToolProcess;
class monitorwindow;

class Ui_monitot;

// The floating gauge: upload and download of the last second, and the memory
// in use as a textured ball. Docks to the left, top or right edge and folds
// into a tab there; a click opens the process window.
class monitot : public QWidget
{
    Q_OBJECT

public:
    explicit monitot(QWidget *parent = nullptr);
    ~monitot() override;

    int memusing();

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
    // Takes the place the window system reports for the gauge where a
    // window manager put it elsewhere than asked.
    void followwindow();
    // Cuts the window to what it draws where no compositing manager runs
    // (the translucent corners would be black), and uncuts it where one
    // does. Nothing to do while the face, the size and the compositor stay.
    void reshape();

private:
    // Starts the unfold into the full gauge, or the fold into the tab.
    void unfold();
    void fold();
    // Unfolds or folds a docked gauge at rest to match where the pointer is;
    // whether that started an animation.
    bool settle();
    void getnetspeed();
    void getmemused();
    // Sets the description screen readers read: the figures as drawn.
    void describe();
    void poscheck();
    void readset();
    void saveset();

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
    int side;
    bool showall;
    ToolProcess *process;
    QTimer *timer;
    SpeedSampler speeds; // lastup and lastdown: the byte totals of the last sample
    QPoint dragoffset;
    QAction *quitaction;
    QAction *monitoraction;
    monitorwindow *killer;
    bool clicked;
    QPropertyAnimation *animation;
    bool settling = false; // the animation running was started by settle()
    bool recheck = false;  // a leave during it was put off until it ends
    QElapsedTimer rested;  // since the last animation ended
    DesktopPointer *pointer;
    PlaceFollower follower;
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

    QPixmap textures[3]; // decoded once, on first paint, and again on a change of scale

    friend struct TestAccess;
};
