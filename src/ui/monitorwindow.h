#pragma once

#include <QAccessible>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "popupstate.h"
#include "ticklist.h"

enum class ProcessOrder;
struct KillRefusal;
class QKeyEvent;
class QMessageBox;
class QTableWidgetItem;
class QTimer;
class ToolProcess;
class Ui_monitorwindow;

// The popup list of the fifteen processes with the largest memory (or CPU)
// share, in which processes can be ticked and killed. Its parent is always
// the gauge, whose memory figure colours it.
class monitorwindow : public QWidget
{
    Q_OBJECT

public:
    explicit monitorwindow(QWidget *parent = nullptr);
    ~monitorwindow() override;

    // Stops the refresh and hides the window.
    void stop_hide();
    // Feeds `input` to the window's state machine (popupstate.h) and carries
    // out what it says: what the gauge, the window system and the user did.
    void feed(const PopupInput &input);

public slots:
    bool getinfo();

private slots:
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_tableWidget_itemSelectionChanged();
    void on_pushButton_4_clicked();
    void on_pushButton_clicked();
    void on_tableWidget_itemClicked(QTableWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Makes the cell at (row, column) show what `wanted` holds.
    void placecell(int row, int column, const QTableWidgetItem &wanted);
    bool pidselected(const QString &pid, qint64 start);
    // Up and Down move the selected row, Space ticks it, Delete kills, Escape
    // closes; false for any other key.
    bool presskey(const QKeyEvent *event);
    void moveselection(int step);
    void tickselected();
    // Refills the table in `order`, unless it is already in that order.
    void sortby(ProcessOrder order);
    // Tells the machine what the kill did, and keeps what its box would say:
    // the processes it did not end, beside how many it did.
    void tellkilled(int killed, const QVector<KillRefusal> &refusals);
    // Closes the kill's box, if shown, without taking the focus back.
    void closekillmessage();
    void carryout(const PopupCommand &command);
    // Raises the shown window and asks for the keyboard focus, by the
    // toolkit and as a key of the desktop would: some window managers hold
    // back an application's own request.
    void takefocus();
    // Makes a screen reader say the new state of a tick set with the keys.
    void telltick(QTableWidgetItem *box);
    // Sends screen readers the focus on a cell, or (StateChanged) the change
    // of its tick.
    void tellcell(int row, int column, QAccessible::Event what);

    Ui_monitorwindow *ui;
    QPoint dragoffset;
    QTimer *timer;
    QTimer *focustimer; // a take-back of the keyboard, made from the event loop
    ToolProcess *process;
    QString command;
    QString selectedpid;
    bool refreshing = false;     // getinfo() is filling the table
    bool unmanagedfocus = false; // takes the focus where the window manager gives none
    PopupState popup;
    QString killtext;        // what the last kill's box says
    bool killfailed = false; // and whether it warns
    QVector<TickedProcess> killlist;
    QVector<TickedProcess> keptlist;
    // Kills go through pidfds; without them (Linux before 5.3), through the
    // `kill` tool, each process checked right before it runs.
    bool pidfds = true;
    QPointer<QMessageBox> killmessage; // what the last kill did, while shown
    // Whether the desktop's accessibility is on (a screen reader runs, or
    // the session turned it on): a kill that went well is said there.
    bool (*listening)() = &QAccessible::isActive;

    friend struct TestAccess;
};
