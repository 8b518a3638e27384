#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a quit of the event loop, the way the
// menu's quit ends the program: the settings are stored on the way out and
// the status is 0. The handler only writes the signal's number to a pipe;
// the event loop reads it and quits.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    void arrived();

    int pipe[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
};
