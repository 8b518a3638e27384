#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The running gauge's door for later starts of the program: a local socket
// beside the one-gauge lock, in the same private directory, named after the
// lock. Not the session bus: a bare X session often has none, while the
// lock's directory is always there and is the user's own.
//
// One request, one line each way: "processes\n" asks the gauge to open its
// process window; it answers "ok\n" once the window is shown.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);

    // Listens at `path` (which the lock's holder alone may take: a socket
    // left there by a gauge that died is replaced). False, with a warning,
    // when it cannot.
    bool listen(const QString &path);

signals:
    // A later start asked for the process window.
    void processesAsked();

private:
    void answer();

    QLocalServer *server;
};

// The socket's path for the lock at `lockPath`.
QString instanceChannelPath(const QString &lockPath);

// Asks the gauge listening at `path` to open its process window, waiting up
// to `waitMs` for it to listen (it may be starting) and to answer. Empty
// when the window is open; otherwise why not, in a few words.
QString askForProcesses(const QString &path, int waitMs);
