#include "screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

QSize desktopSize()
{
    // The bounding box of the screens that make up the desktop.
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry().size() : QSize();
}

ScreenLayout screenLayout()
{
    ScreenLayout layout;
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : screens) {
        if (screen == primary)
            layout.primary = layout.screens.size();
        layout.screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return layout;
}

QVector<NamedOutput> namedOutputs()
{
    QVector<NamedOutput> outputs;
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : screens) {
        const NamedOutput output{screen->name(), {screen->geometry(), screen->availableGeometry()}};
        if (screen == primary)
            outputs.prepend(output);
        else
            outputs.append(output);
    }
    return outputs;
}

ScreenWatcher::ScreenWatcher(QObject *parent)
    : QObject(parent)
    , settle(new QTimer(this))
{
    // A removed screen is still listed while its removal is announced, and
    // one change of mode reports the new size, the new free area and the new
    // desktop one after the other: act once, after all of them.
    settle->setSingleShot(true);
    settle->setInterval(0);
    connect(settle, &QTimer::timeout, this, &ScreenWatcher::changed);

    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        settle->start();
    });
    connect(app, &QGuiApplication::screenRemoved, settle, qOverload<>(&QTimer::start));
    connect(app, &QGuiApplication::primaryScreenChanged, settle, qOverload<>(&QTimer::start));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
}

void ScreenWatcher::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, settle, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, settle, qOverload<>(&QTimer::start));
}
