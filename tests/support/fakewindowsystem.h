#pragma once

// A window system the tests script: the pointer report it gives, and a
// window manager's way with the places the gauge asks for (one that ignores
// moves, keeps a window on the screen, makes it larger, borders or frames it).
#include "windowsystem.h"

#include <QCursor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class FakeWindowSystem : public WindowSystem
{
public:
    // What pointer() and look() answer.
    PointerReport report;
    // Where the manager puts a window asked to stand at `asked`, given the
    // window type chosen for the manager named `type`: the place of its
    // outer edge. Everything where it is asked to be, by default.
    std::function<QRect(const QRect &asked, const QString &type)> manager =
        [](const QRect &asked, const QString &) { return asked; };
    int border = 0; // drawn around the window, outside the place asked for
    QMargins frame; // how far the manager's frame reaches beyond that place
    QString name;   // the running manager's
    QStringList chosen; // the window types chosen, by manager name
    bool watching = false;

    PointerReport pointer() override
    {
        PointerReport r = report;
        if (r.over == PointerReport::Unknown)
            r.pos = QCursor::pos();
        return r;
    }

    WindowPlace placeOf(WId window) override
    {
        const QWidget *widget = QWidget::find(window);
        if (!widget || !widget->isVisible())
            return {};
        const QRect outer = manager(widget->geometry(), chosen.value(chosen.size() - 1));
        return {outer.translated(border, border), border, frame};
    }

    Look look(WId window, bool withPointer) override
    {
        Look seen;
        if (withPointer)
            seen.pointer = pointer();
        seen.window = placeOf(window);
        return seen;
    }

    QString windowManager() override { return name; }
    void watchPresses(bool on) override { watching = on; }
    void keepOffTaskbar(WId) override {}
    void chooseWindowType(QWindow *, const QString &manager) override { chosen << manager; }

    // Another manager takes over.
    void replace(const QString &manager)
    {
        name = manager;
        emit managerChanged(manager);
    }
};
