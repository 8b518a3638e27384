// The running gauge's socket for `ferrowisp --processes`: a request heard
// once and answered, a stale socket file replaced, and a later start told
// why when no gauge answers.

#include "instancechannel.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

class tst_instancechannel : public QObject
{
    Q_OBJECT

private slots:
    void askedAndAnswered();
    void otherRequestsIgnored_data();
    void otherRequestsIgnored();
    void noGaugeListening();
};

// Asked from another thread, as a later start asks from another process:
// the gauge's side needs its event loop running meanwhile.
void tst_instancechannel::askedAndAnswered()
{
    QTemporaryDir dir;
    const QString path = instanceChannelPath(dir.filePath(QStringLiteral("ferrowisp-:1.lock")));
    QCOMPARE(path, dir.filePath(QStringLiteral("ferrowisp-:1.lock.socket")));
    // What a gauge that died left there.
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    InstanceChannel channel;
    QVERIFY(channel.listen(path));
    QSignalSpy asked(&channel, &InstanceChannel::processesAsked);
    for (int round = 0; round < 2; ++round) {
        std::future<QString> reply =
            std::async(std::launch::async, [path] { return askForProcesses(path, 60000); });
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), round + 1, 60000);
        while (reply.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
        QCOMPARE(reply.get(), QString());
    }
}

void tst_instancechannel::otherRequestsIgnored_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("another word") << QByteArray("quit\n");
    QTest::newRow("no end of line") << QByteArray("processes");
    QTest::newRow("far too long") << QByteArray(4096, 'p');
}

// Anything but the one request opens nothing and is not answered "ok".
void tst_instancechannel::otherRequestsIgnored()
{
    QFETCH(QByteArray, request);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s"));
    InstanceChannel channel;
    QVERIFY(channel.listen(path));
    QSignalSpy asked(&channel, &InstanceChannel::processesAsked);

    QLocalSocket socket;
    socket.connectToServer(path);
    QVERIFY(socket.waitForConnected(60000));
    socket.write(request);
    socket.flush();
    if (request.endsWith('\n') || request.size() > 64)
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 60000);
    else
        socket.disconnectFromServer();
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), 0);
    QVERIFY(!socket.readAll().contains("ok"));
}

void tst_instancechannel::noGaugeListening()
{
    QTemporaryDir dir;
    const QString failure = askForProcesses(dir.filePath(QStringLiteral("none")), 200);
    QVERIFY2(failure.startsWith(QStringLiteral("the running gauge does not answer at ")),
             qPrintable(failure));
}

QTEST_MAIN(tst_instancechannel)
#include "tst_instancechannel.moc"
