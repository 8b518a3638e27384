// Which system monitor the context menu starts: gnome-system-monitor first,
// then the desktop's own, then any known one; and which package to suggest
// when there is none.
#include "sysmonitor.h"

#include <QtTest>

class tst_sysmonitor : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
};

void tst_sysmonitor::order_data()
{
    QTest::addColumn<QString>("desktop");   // XDG_CURRENT_DESKTOP
    QTest::addColumn<QStringList>("first"); // the candidates before the rest
    QTest::addColumn<QString>("package");

    const QString gnome = QStringLiteral("gnome-system-monitor");
    QTest::newRow("unset") << QString() << QStringList{gnome} << gnome;
    QTest::newRow("GNOME") << "GNOME" << QStringList{gnome} << gnome;
    QTest::newRow("KDE") << "KDE" << QStringList{gnome, "plasma-systemmonitor", "ksysguard"}
                         << "plasma-systemmonitor";
    QTest::newRow("XFCE") << "XFCE" << QStringList{gnome, "xfce4-taskmanager"}
                          << "xfce4-taskmanager";
    QTest::newRow("MATE") << "MATE" << QStringList{gnome, "mate-system-monitor"}
                          << "mate-system-monitor";
    QTest::newRow("LXQt") << "LXQt" << QStringList{gnome, "qps"} << "qps";
    QTest::newRow("LXDE") << "LXDE" << QStringList{gnome, "lxtask"} << "lxtask";
    QTest::newRow("a list, known one last")
        << "ubuntu:X-Generic:XFCE" << QStringList{gnome, "xfce4-taskmanager"}
        << "xfce4-taskmanager";
    QTest::newRow("two known, in the list's order")
        << "LXDE:KDE" << QStringList{gnome, "lxtask", "plasma-systemmonitor", "ksysguard"}
        << "lxtask";
    QTest::newRow("other case, empty entries")
        << "::kde:" << QStringList{gnome, "plasma-systemmonitor", "ksysguard"}
        << "plasma-systemmonitor";
    QTest::newRow("a name that only contains one") << "KDEish" << QStringList{gnome} << gnome;
}

// Every list holds all seven monitors once: after the desktop's own, the
// others in their fixed order.
void tst_sysmonitor::order()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, first);
    QFETCH(QString, package);

    const QStringList all{"gnome-system-monitor",
                          "plasma-systemmonitor",
                          "ksysguard",
                          "xfce4-taskmanager",
                          "mate-system-monitor",
                          "qps",
                          "lxtask"};
    QStringList expected = first;
    for (const QString &name : all) {
        if (!expected.contains(name))
            expected << name;
    }
    QCOMPARE(systemMonitorCandidates(desktop), expected);
    QCOMPARE(systemMonitorPackage(desktop), package);
}

QTEST_MAIN(tst_sysmonitor)
#include "tst_sysmonitor.moc"
