#include "options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <vector>

#ifndef FERROWISP_VERSION
#error "FERROWISP_VERSION is set by the build"
#endif

namespace {

const QString program = QStringLiteral("ferrowisp");

// The options QGuiApplication, QApplication and the xcb platform take for
// themselves, with or without a value. They are hidden from --help: they are
// the toolkit's, documented with it.
const char *const toolkitValueOptions[] = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "display",         "name",
    "visual",          "geometry",
    "qwindowgeometry", "title",
    "qwindowtitle",    "icon",
    "qwindowicon",     "session",
    "style",           "stylesheet",
    "qmljsdebugger",
};
const char *const toolkitFlags[] = {"reverse", "nograb", "dograb", "widgetcount", "testability"};

void addHidden(QCommandLineParser &parser, const char *name, bool takesValue)
{
    QCommandLineOption option(QString::fromLatin1(name));
    if (takesValue)
        option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
}

// The arguments (the program's name first) read against the program's
// options. Needs a core application object: the help text takes the
// program's name from it.
CommandLineOutcome readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" is how the toolkit spells its options: one dash, a
    // whole word. Short forms (-h, -v) still work, as one-letter words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A floating gauge of network speed and memory use. Click it for the\n"
                       "processes using the most memory; right-click it to quit."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption processes(
        QStringLiteral("processes"),
        QStringLiteral("Open the running gauge's process window, with the keyboard "
                       "focus in its table; start a gauge first if none runs."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(processes);
    for (const char *name : toolkitValueOptions)
        addHidden(parser, name, true);
    for (const char *name : toolkitFlags)
        addHidden(parser, name, false);

    CommandLineOutcome outcome;
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (!error.isEmpty()) {
        outcome.start = false;
        outcome.status = 2;
        error.replace(QLatin1Char('\n'), QLatin1Char(' '));
        outcome.text = QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(program, error.trimmed());
        return outcome;
    }
    if (parser.isSet(help)) {
        outcome.start = false;
        outcome.text = parser.helpText();
    } else if (parser.isSet(version)) {
        outcome.start = false;
        outcome.text = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(FERROWISP_VERSION));
    } else {
        outcome.processes = parser.isSet(processes);
    }
    return outcome;
}

} // namespace

CommandLineOutcome handleCommandLine(int argc, char **argv)
{
    // A core application decodes the arguments as the toolkit will, without
    // opening a display. It works on copies, so the real application object
    // later sees the arguments untouched; the copy's first is the bare name
    // the help text shows, not the path the program was started by.
    static char name[] = "ferrowisp";
    int count = argc;
    std::vector<char *> copy(argv, argv + argc);
    if (copy.empty())
        copy.push_back(name);
    copy[0] = name;
    copy.push_back(nullptr);
    QCoreApplication core(count, copy.data());
    QCoreApplication::setApplicationName(program);
    const CommandLineOutcome outcome = readCommandLine(QCoreApplication::arguments());
    if (!outcome.start) {
        const QByteArray text = outcome.text.toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()),
                    outcome.status == 0 ? stdout : stderr);
    }
    return outcome;
}
