// Command lines and names that processes choose for themselves, shown as
// the characters they are: real processes started under hostile names, the
// real `ps`, the tooltip Qt is handed on a real tooltip event, and the kill
// warning naming them. A fake `kill` first on PATH refuses every pid.
#include "faketools.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "processrows.h"
#include "processtable.h"
#include "repeated.h"
#include "testaccess.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// The tooltip on screen, if any: Qt's own label.
QLabel *shownTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            return qobject_cast<QLabel *>(w);
    }
    return nullptr;
}

// What a rich text shows, line by line, as the user reads it.
QString readAs(const QString &rich)
{
    QTextDocument document;
    document.setHtml(rich);
    return document.toPlainText();
}

// A real tooltip event over `at` of `widget`.
void askToolTip(QWidget *widget, const QPoint &at)
{
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
}

QString withoutBreaks(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
}

QByteArray commOf(const QString &pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().chopped(1) : QByteArray();
}

// The table marks the processes of root.
QString rootMark()
{
    return geteuid() == 0 ? QStringLiteral("[Root] ") : QString();
}

QMessageBox *shownMessage()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class tst_hostiletext : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void processTexts_data();
    void processTexts();
    void gaugeToolTip();

private:
    FakeTools fakes;
    std::unique_ptr<monitot> gauge;
    QVector<QProcess *> children;
};

void tst_hostiletext::init()
{
    fakes.init();
}

void tst_hostiletext::cleanup()
{
    QToolTip::hideText();
    if (QMessageBox *box = shownMessage())
        box->close();
    gauge.reset();
    for (QProcess *child : qAsConst(children)) {
        child->kill();
        child->waitForFinished(30000);
        delete child;
    }
    children.clear();
    fakes.cleanup();
}

void tst_hostiletext::processTexts_data()
{
    // The process runs `sleep 600` with `argv0` as its first word, from a
    // link named `name` (its command name, which ps shows in column 0).
    QTest::addColumn<QString>("argv0");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("listed");    // the command line as ps lists it
    QTest::addColumn<QString>("tip");       // as the tooltip shows it
    QTest::addColumn<bool>("cut");          // only the start of it shown
    QTest::addColumn<QString>("shownName"); // the name as the table shows it

    const QString fake = QStringLiteral("<h1><font color=red>FAKE</font></h1>");
    QTest::newRow("markup") << fake << "<b>big<u>x" << fake + " 600" << fake + " 600" << false
                            << "<b>big<u>x";
    const QString image =
        QStringLiteral("<img src=\"" FIXTURES_DIR "/../../src/ui/resources/red.png\">");
    QTest::newRow("an image of a local file")
        << image << "<img>" << image + " 600" << image + " 600" << false << "<img>";
    const QString entities = QStringLiteral("&lt;b&gt; &#x202E; <table><tr><td>x");
    QTest::newRow("entities and a table")
        << entities << "&amp;" << entities + " 600" << entities + " 600" << false << "&amp;";
    // ps shows each control character as "?".
    QTest::newRow("control characters") << "a\x1b[31mred\tb\r"
                                        << "tab\there"
                                        << "a?[31mred?b? 600"
                                        << "a?[31mred?b? 600" << false << "tab?here";
    // "invoice\u202Efdp.exe" reads as "invoiceexe.pdf".
    const QString rtl = QString::fromUtf8("invoice\u202Efdp.exe \u200Fx\u2067y");
    QTest::newRow("right-to-left marks")
        << rtl << QString::fromUtf8("\u202Egnp.exe") << rtl + " 600"
        << "invoice\\u202Efdp.exe \\u200Fx\\u2067y 600" << false << "\\u202Egnp.exe";
    // A name with a space is the name whole; the tooltip is the command line.
    QTest::newRow("name with a space") << "content-process"
                                       << "Web Content"
                                       << "content-process 600"
                                       << "content-process 600" << false << "Web Content";
    const QString spaced = repeated(QStringLiteral("--option=value "), 6000).trimmed();
    QTest::newRow("very long, in words")
        << spaced << "sleep" << spaced + " 600" << spaced + " 600" << true << "sleep";
    const QString word = repeated(QStringLiteral("W"), 6000);
    QTest::newRow("very long, one word")
        << word << "sleep" << word + " 600" << word + " 600" << true << "sleep";
}

void tst_hostiletext::processTexts()
{
    QFETCH(QString, argv0);
    QFETCH(QString, name);
    QFETCH(QString, listed);
    QFETCH(QString, tip);
    QFETCH(bool, cut);
    QFETCH(QString, shownName);

    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleep.isEmpty());
    const QString link = fakes.filePath(name);
    QVERIFY(QFile::link(sleep, link));
    auto *child = new QProcess;
    children << child;
    child->start(QStringLiteral("/bin/bash"),
                 {QStringLiteral("-c"), QStringLiteral("exec -a \"$1\" \"$2\" 600"),
                  QStringLiteral("bash"), argv0, link});
    QVERIFY(child->waitForStarted(30000));
    const QString pid = QString::number(child->processId());
    // bash has become sleep once /proc shows the link's name.
    QTRY_COMPARE_WITH_TIMEOUT(commOf(pid), name.toUtf8().left(15), 30000);

    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    monitorwindow *window = TestAccess::killer(*gauge);
    // The window's columns, for this process alone.
    TestAccess::command(*window) = QStringLiteral("ps %1 -p %2").arg(psColumns(), pid);
    window->getinfo();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QTableWidget *table = tableOf(window);
    QCOMPARE(table->rowCount(), 1);
    QTableWidgetItem *first = table->item(0, 0);
    QCOMPARE(first->whatsThis(), pid);
    // The item keeps the command line as ps gave it, a long one cut.
    QCOMPARE(first->toolTip(), cut ? listed.left(commandChars) + QChar(0x2026) : listed);

    // The name, as the table draws it.
    const auto *delegate =
        qobject_cast<QStyledItemDelegate *>(table->itemDelegate(table->model()->index(0, 0)));
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(first->data(Qt::DisplayRole), QLocale()),
             rootMark() + shownName);

    // The tooltip over the row: its characters, broken into lines only.
    QWidget *viewport = table->viewport();
    askToolTip(viewport, table->visualItemRect(first).center());
    QLabel *label = shownTip();
    QVERIFY(label);
    const QString read = readAs(label->text());
    QVERIFY2(!read.contains(QChar::ObjectReplacementCharacter), qPrintable(read));
    if (cut) {
        QVERIFY2(read.endsWith(QChar(0x2026)), qPrintable(read.right(80)));
        QVERIFY(withoutBreaks(tip).startsWith(withoutBreaks(read.chopped(1))));
        QVERIFY(read.count(QLatin1Char('\n')) < 20);
    } else {
        QCOMPARE(withoutBreaks(read), withoutBreaks(tip));
    }
    // A screen reader is given what the tooltip shows (the tooltip may end
    // sooner, after its twenty lines).
    const QString described = withoutBreaks(first->data(Qt::AccessibleDescriptionRole).toString());
    const QString shown = withoutBreaks(read);
    QVERIFY2(described == shown
                 || (shown.endsWith(QChar(0x2026)) && described.startsWith(shown.chopped(1))),
             qPrintable(described.left(100) + " / " + shown.left(100)));

    // No line is wider than the screen, nor is the tooltip.
    const QRect screen = label->screen()->availableGeometry();
    QVERIFY2(label->width() <= screen.width(),
             qPrintable(QStringLiteral("%1 > %2").arg(label->width()).arg(screen.width())));
    QVERIFY(label->height() <= screen.height());

    // The kill warning names the process as the table does (the `kill`
    // tool, as where the kernel has no pidfds).
    fakes.writeFake(
        QStringLiteral("kill"),
        "for p in \"$@\"; do echo \"/usr/bin/kill: ($p): Operation not permitted\" >&2; "
        "done\nexit 1\n");
    TestAccess::setKilllist(*window, QStringList{pid});
    TestAccess::pidfds(*window) = false;
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")),
                      Qt::LeftButton);
    QMessageBox *box = shownMessage();
    QVERIFY(box);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    auto *boxLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(boxLabel);
    QCOMPARE(boxLabel->textFormat(), Qt::PlainText);
    QCOMPARE(box->text().split(QLatin1Char('\n')).value(1),
             QStringLiteral("%1%2（%3）：没有权限").arg(rootMark(), shownName, pid));
}

// The gauge's own tooltip (the tools it cannot run, a line each) is shown
// line for line, whatever it holds.
void tst_hostiletext::gaugeToolTip()
{
    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    gauge->show();
    QVERIFY(QTest::qWaitForWindowExposed(gauge.get()));
    gauge->setToolTip(
        QStringLiteral("无法运行 <b>ip</b>（找不到）\n无法运行 free\u202E（超时未结束）"));

    askToolTip(gauge.get(), QPoint(10, 10));
    QLabel *label = shownTip();
    QVERIFY(label);
    QCOMPARE(readAs(label->text()),
             QStringLiteral("无法运行 <b>ip</b>（找不到）\n无法运行 free\\u202E（超时未结束）"));
}

QTEST_MAIN(tst_hostiletext)
#include "tst_hostiletext.moc"
