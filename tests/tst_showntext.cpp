// How text from outside the program is shown: invisible characters as
// escapes, long lines wrapped and cut, and rich text that says only that.
#include "showntext.h"

#include <QtTest>

// Runs tables of input and expected output through the text functions, plus one direct check of
// the rich text. Qt Test calls a _data slot first and then its namesake once per row, so QFETCH
// names and types must match the columns. Screen width, character width and the measuring function
// are passed in as arguments, which lets the tests run without an application object or a font.
// The wrapping rows expect the same escapes as the visible rows, so a changed escape format alters
// both tables.
class tst_showntext : public QObject
{
    Q_OBJECT

private slots:
    void visible_data();
    void visible();
    void wrapped_data();
    void wrapped();
    void richText();
    void lineWidth_data();
    void lineWidth();
};

void tst_showntext::visible_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a command line") << "python3 -m http.server 8000"
                                    << "python3 -m http.server 8000";
    // Markup is plain characters here; the widgets see that it is not read.
    QTest::newRow("markup") << "<h1><font color=red>FAKE</font></h1> &amp;"
                            << "<h1><font color=red>FAKE</font></h1> &amp;";
    QTest::newRow("other scripts, emoji, combining marks")
        << QString::fromUtf8("进程 עברית 😀 e\u0301") << QString::fromUtf8("进程 עברית 😀 e\u0301");
    // The explicit length of 16 keeps the NUL and the "f" after it; without it the string would
    // end at the NUL. Controls become \x and two upper-case digits.
    QTest::newRow("controls") << QString::fromUtf8("a\tb\nc\rd\x1b[31me\x7f\0f", 16)
                              << "a\\x09b\\x0Ac\\x0Dd\\x1B[31me\\x7F\\x00f";
    QTest::newRow("C1 controls") << QString::fromUtf8("\u0085x\u009b2J") << "\\x85x\\x9B2J";
    // "file\u202Etxt.exe" would read as "fileexe.txt".
    QTest::newRow("right-to-left override")
        << QString::fromUtf8("file\u202Etxt.exe") << "file\\u202Etxt.exe";
    QTest::newRow("marks, embeddings, isolates")
        << QString::fromUtf8("\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069")
        << "\\u200E\\u200F\\u061C\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069";
    QTest::newRow("zero width and byte order mark")
        << QString::fromUtf8("a\u200Bb\u200Dc\uFEFFd\u00ADe")
        << "a\\u200Bb\\u200Dc\\uFEFFd\\u00ADe";
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf8("one\u2028two\u2029three") << "one\\u2028two\\u2029three";
    // These lie above U+FFFF, so QString holds each as a surrogate pair; the pair has to be joined
    // to give one eight-digit escape.
    QTest::newRow("tag characters hide text")
        << QString::fromUtf8("ok\U000E0041\U000E0042") << "ok\\U000E0041\\U000E0042";
    // Built from a QChar because decoding UTF-8 never yields half a pair.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x"
                                    << "\\uD800x";
}

void tst_showntext::visible()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visibleText(text), shown);
}

// Every character one unit wide, but "W" (two) and "…" (three): the lines
// are measured, not counted.
int measure(const QString &text)
{
    return text.size() + text.count(QLatin1Char('W')) + 2 * text.count(QChar(0x2026));
}

void tst_showntext::wrapped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");

    // No text gives no lines, not one empty line.
    QTest::newRow("empty") << QString() << 10 << 5 << QStringList();
    QTest::newRow("fits") << "sleep 600" << 10 << 5 << QStringList{"sleep 600"};
    QTest::newRow("exactly a line") << "0123456789" << 10 << 5 << QStringList{"0123456789"};
    // "java -cp a" is exactly 10 wide but would split "a.jar", so the line ends at the space
    // before it, and that space is dropped.
    QTest::newRow("at the last space that fits")
        << "java -cp a.jar Main --x" << 10 << 5 << QStringList{"java -cp", "a.jar Main", "--x"};
    QTest::newRow("a space right after a full line")
        << "abcd efghi" << 4 << 5 << QStringList{"abcd", "efgh", "i"};
    QTest::newRow("a word longer than a line")
        << "--classpath=/a/b/c/d" << 8 << 5 << QStringList{"--classp", "ath=/a/b", "/c/d"};
    // "abc" and the emoji's two units make 5, over the limit of 4, so the whole pair moves down.
    QTest::newRow("a pair of surrogates stays whole")
        << QString::fromUtf8("abc😀def") << 4 << 5
        << QStringList{"abc", QString::fromUtf8("😀de"), "f"};
    // "abce" would fit in 4, but the accent would then start the next line alone.
    QTest::newRow("a mark stays with its letter")
        << QString::fromUtf8("abce\u0301fg") << 4 << 5
        << QStringList{"abc", QString::fromUtf8("e\u0301fg")};
    // The ellipsis takes 3 of the 6 units, which leaves room for "bbb".
    QTest::newRow("cut after the last line")
        << "aaaa bbbb cccc dddd" << 6 << 2 << QStringList{"aaaa", QString::fromUtf8("bbb…")};
    QTest::newRow("cut after a short line")
        << "aa bbbbbb" << 6 << 1 << QStringList{QString::fromUtf8("aa…")};
    // The escape is 6 wide, so only "a" joins it within 7.
    QTest::newRow("escapes count as what is shown")
        << QString::fromUtf8("\u202Eabc\n") << 7 << 5 << QStringList{"\\u202Ea", "bc\\x0A"};
    QTest::newRow("wide characters, fewer a line")
        << "WWWWWaaaa" << 6 << 5 << QStringList{"WWW", "WWaa", "aa"};
    QTest::newRow("the ellipsis fits too")
        << "abcdefgh ijk" << 6 << 1 << QStringList{QString::fromUtf8("abc…")};
    // W measures 2 against a limit of 1. A line still takes one character, otherwise wrapping
    // would never advance.
    QTest::newRow("a character wider than a line") << "WWW" << 1 << 5 << QStringList{"W", "W", "W"};
}

void tst_showntext::wrapped()
{
    QFETCH(QString, text);
    QFETCH(int, widest);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    QCOMPARE(wrappedLines(text, widest, maxLines, measure), lines);
}

// Every character markup would read is escaped; the lines break only where
// they are joined. (The widgets' tests show how Qt draws it.)
void tst_showntext::richText()
{
    const QString rich = plainRichText(
        {"<h1><font color=red>FAKE</font></h1>", "<img src=\"/etc/x.png\"> a & b", "  two"});
    QVERIFY(rich.startsWith(QLatin1String("<p dir=\"ltr\" style=\"white-space:pre\">")));
    QVERIFY(rich.endsWith(QLatin1String("</p>")));
    // Drops the opening tag up to its first '>' and the four characters of "</p>". The two spaces
    // before "two" must survive as they are, since white-space:pre keeps them.
    QCOMPARE(rich.mid(rich.indexOf('>') + 1).chopped(4),
             QStringLiteral("&lt;h1&gt;&lt;font color=red&gt;FAKE&lt;/font&gt;&lt;/h1&gt;<br>"
                            "&lt;img src=&quot;/etc/x.png&quot;&gt; a &amp; b<br>  two"));
}

void tst_showntext::lineWidth_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("averageChar");
    QTest::addColumn<int>("widest");

    // 80 characters of 7 pixels make 560, well within the screen.
    QTest::newRow("eighty characters") << 1920 << 7 << 560;
    // 560 would nearly fill 640 pixels, so the width is held to 480, three quarters of the screen.
    QTest::newRow("a narrow screen") << 640 << 7 << 480;
    // An average of 0 acts as 1 pixel, giving 80 rather than a width of 0.
    QTest::newRow("no width known") << 1024 << 0 << 80;
}

void tst_showntext::lineWidth()
{
    QFETCH(int, screenWidth);
    QFETCH(int, averageChar);
    QFETCH(int, widest);
    QCOMPARE(toolTipLineWidth(screenWidth, averageChar), widest);
}

QTEST_APPLESS_MAIN(tst_showntext)
#include "tst_showntext.moc"
