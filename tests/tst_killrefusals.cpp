// Which ticked processes a kill did not end, and why, read from what the
// real procps-ng kill wrote to its standard error on this machine (see
// fixtures/README.md, kill/).
#include "killpids.h"

#include "fixture.h"

#include <QFile>
#include <QtTest>

namespace {

// "pid why" for each refusal, why as a word.
QStringList described(const QVector<KillRefusal> &refusals)
{
    QStringList out;
    // The switch has no default, so a KillFailure value without a case adds no entry and the
    // comparison in refusals() fails on the list's length.
    for (const KillRefusal &r : refusals) {
        switch (r.why) {
        case KillFailure::NotPermitted:
            out << r.pid + QStringLiteral(" denied");
            break;
        case KillFailure::NoSuchProcess:
            out << r.pid + QStringLiteral(" gone");
            break;
        case KillFailure::Ended:
            out << r.pid + QStringLiteral(" ended");
            break;
        case KillFailure::KillNotRun:
            out << r.pid + QStringLiteral(" unrun");
            break;
        case KillFailure::Other:
            // Only this reason puts r.text into the word. Text set on a refusal of another kind
            // would go unnoticed by refusals().
            out << r.pid + QStringLiteral(" other:") + r.text;
            break;
        }
    }
    return out;
}

} // namespace

class tst_killrefusals : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void text();
};

// Each row gives the ticked pids, what kill wrote to standard error, whether it ran at all, and
// the refusals expected in the form described() builds.
void tst_killrefusals::refusals_data()
{
    QTest::addColumn<QStringList>("pids");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<bool>("ran");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("root, pid gone")
        << QStringList{"4194000"} << fixture("kill/root-nosuchprocess.txt") << true
        << QStringList{"4194000 gone"};
    QTest::newRow("user: another's, gone, init")
        << QStringList{"10203", "4194001", "1"} << fixture("kill/user-mixed.txt") << true
        << QStringList{"10203 denied", "4194001 gone", "1 denied"};
    // Empty errors from a kill that ran mean no refusals. The last row has the same empty errors
    // with ran false, and there each pid comes back as unrun.
    QTest::newRow("all ended") << QStringList{"10211", "10212"} << QString() << true
                               << QStringList();
    QTest::newRow("ended ones not listed")
        << QStringList{"500", "4194002", "4194003"} << fixture("kill/root-two-gone.txt") << true
        << QStringList{"4194002 gone", "4194003 gone"};
    // Same fixture as the row above with the pids swapped: the result follows the pids argument,
    // not the order of kill's lines.
    QTest::newRow("in the order ticked")
        << QStringList{"4194003", "4194002"} << fixture("kill/root-two-gone.txt") << true
        << QStringList{"4194003 gone", "4194002 gone"};
    // 419400 is the beginning of both pids in the fixture, so matching by prefix would report it
    // wrongly. 4194003 is refused in the fixture but was not passed in, so it must not appear.
    QTest::newRow("lines of pids not asked for")
        << QStringList{"4194002", "419400"} << fixture("kill/root-two-gone.txt") << true
        << QStringList{"4194002 gone"};
    // Words not recognised as a known reason become Other, with the "kill: (77): " prefix and the
    // line end cut off.
    QTest::newRow("other words kept")
        << QStringList{"77"} << QStringLiteral("kill: (77): Opération non permise\n") << true
        << QStringList{"77 other:Opération non permise"};
    QTest::newRow("kill did not run")
        << QStringList{"500", "501"} << QString() << false << QStringList{"500 unrun", "501 unrun"};
}

void tst_killrefusals::refusals()
{
    QFETCH(QStringList, pids);
    QFETCH(QString, errors);
    QFETCH(bool, ran);
    QFETCH(QStringList, expected);

    QCOMPARE(described(killRefusals(pids, errors, ran)), expected);
}

// Each process by name and pid where the table knew it, by pid otherwise. A
// name or kill's words cannot reorder or hide the rest of their line.
void tst_killrefusals::text()
{
    const QVector<KillRefusal> refusals{
        {"10203", KillFailure::NotPermitted, QString()},
        {"4194001", KillFailure::NoSuchProcess, QString()},
        {"77", KillFailure::Other, "Invalid argument"},
        {"4194002", KillFailure::Ended, QString()},
        {"4242", KillFailure::NotPermitted, QString()},
        {"4243", KillFailure::Other, QString::fromUtf8("\x1b[2Kok\u2067")}};
    // Pid 5 has a name but no refusal, so bash must not show up in the text. 4194001, 77, 4194002
    // and 4243 have no name and fall back to the bare pid form.
    const QMap<QString, QString> names{
        {"10203", "python3"}, {"5", "bash"}, {"4242", QString::fromUtf8("evil\u202Egpj.sh")}};
    QCOMPARE(killRefusalText(refusals, names),
             QStringLiteral("以下进程没有被杀死：\n"
                            "python3（10203）：没有权限\n"
                            "进程 4194001：进程不存在\n"
                            "进程 77：Invalid argument\n"
                            "进程 4194002：进程已经结束\n"
                            "evil\\u202Egpj.sh（4242）：没有权限\n"
                            "进程 4243：\\x1B[2Kok\\u2067"));
}

QTEST_MAIN(tst_killrefusals)
#include "tst_killrefusals.moc"
