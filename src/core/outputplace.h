#pragma once

#include "placement.h"

#include <QRect>
#include <QString>
#include <QVector>

// Where the gauge rests is kept for each output it was put on, by the
// output's name ("HDMI-A-1", "X11-2") and from the output's top-left corner,
// in logical pixels: an output that comes back elsewhere in the layout, or
// with another size, gets the gauge back at its place on it.

// One output as the toolkit has it: its name and its areas on the desktop.
struct NamedOutput
{
    QString name;
    ScreenArea area;
};

// Where the gauge rested on the output `output`: `place` from that output's
// top-left corner, the edge and the drawing.
struct OutputEntry
{
    QString output;
    QRect place;
    Side side = Floating;
    bool showall = true;
};

// The place to start at from the entries stored, on the outputs of now:
// the entry of `home` (the output the gauge was last put on) where that
// output is present, else the entry of the first present output (in the
// order of `outputs`) that has one; `found` is false where no present output
// has an entry. The place is laid on its output alone: a docked gauge flush
// to that output's dock line (see dockEdges()), a floating one moved the
// least into its free area.
struct OutputRestore
{
    bool found = false;
    QString output;
    QRect geometry;
    Side side = Floating;
    bool showall = true;
};
OutputRestore restoreOnOutputs(const QVector<OutputEntry> &entries, const QString &home,
                               const QVector<NamedOutput> &outputs);

// The output a gauge at `geometry` is on (the one holding its centre, else
// the nearest, as screenFor()), and its entry there; an entry with no output
// name where there are no outputs.
OutputEntry entryOn(const QVector<NamedOutput> &outputs, const QRect &geometry, Side side,
                    bool showall);
