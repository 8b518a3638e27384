/*
 * Carries one request from a later start of the program to the running gauge over a local socket.
 * On the gauge's side listen() opens the socket and answer() serves each connection from the event
 * loop, emitting processesAsked() before it replies. On the asking side askForProcesses() blocks,
 * retrying the connection until one deadline runs out, and gives back an empty string only for the
 * exact reply.
 */
#include "instancechannel.h"

#include "diagnostics.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray processesRequest = "processes\n";
const QByteArray done = "ok\n";

// A request is one short line; anything longer is no request.
constexpr int longestRequest = 64;

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
    , server(new QLocalServer(this))
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &InstanceChannel::answer);
}

bool InstanceChannel::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    if (server->listen(path))
        return true;
    qCWarning(lcFerrowisp).noquote() << "cannot listen at" << path << server->errorString()
                                     << "- ferrowisp --processes will not reach this gauge";
    return false;
}

void InstanceChannel::answer()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Runs again as bytes arrive, so a request split over several packets waits here until its
        // newline is in.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestRequest)
                    socket->abort();
                return;
            }
            // One byte past the limit is enough: a longer line comes back cut, without its
            // newline, and matches nothing.
            const QByteArray line = socket->readLine(longestRequest + 1);
            if (line == processesRequest) {
                emit processesAsked();
                socket->write(done);
                socket->flush();
            }
            // Bytes still unsent go out before the socket closes; an unknown request just sees the
            // connection end.
            socket->disconnectFromServer();
        });
    }
}

QString instanceChannelPath(const QString &lockPath)
{
    return lockPath + QStringLiteral(".socket");
}

QString askForProcesses(const QString &path, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    // Every wait shares one budget: of 3000 ms, 1200 spent connecting leave 1800 for the rest.
    const auto left = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    // The gauge that holds the lock may not listen yet: it is starting.
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(left()))
            break;
        if (deadline.hasExpired())
            return QStringLiteral("the running gauge does not answer at %1 (%2)")
                .arg(path, socket.errorString());
        // A missing socket fails at once, so without this pause the loop would spin.
        QThread::msleep(100);
    }
    socket.write(processesRequest);
    if (!socket.waitForBytesWritten(left()))
        return QStringLiteral("the running gauge did not take the request");
    QByteArray reply;
    while (!reply.endsWith('\n') && socket.waitForReadyRead(left()))
        reply += socket.readAll();
    reply += socket.readAll();
    if (reply != done)
        return QStringLiteral("the running gauge did not open its process window");
    return QString();
}
