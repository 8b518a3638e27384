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

    // The figures as drawn, as a screen reader reads them.
    QString readout() const;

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

private:
    // Starts the unfold into the full gauge, or the fold into the tab.
    void unfold();
    void fold();
    // Unfolds or folds a docked gauge at rest to match where the pointer is;
    // whether that started an animation.
    bool settle();
    void getnetspeed();
    void getmemused();
    // Sets what screen readers read: the figures as drawn.
    void describe();
    void poscheck();
    void readset();
    void saveset();

    const QPixmap &texture(int percent);

    Ui_monitot *ui;
    int mempercent;
    bool memtried;   // a memory sample has been taken
    bool memsampled; // and one of them gave a figure
    ToolFaults toolfaults;
    QString upspeed;
    QString downspeed;
    QString readouttext; // the figures as last drawn, for screen readers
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

    QPixmap textures[3]; // decoded once, on first paint, and again on a change of scale

    friend struct TestAccess;
};
