/*
 * Converts a gauge's place between desktop coordinates and coordinates relative to one output.
 * entryOn() subtracts the output's corner for storing; restoreOnOutputs() picks an entry and
 * laidOn() adds the output's present corner back.
 */
#include "outputplace.h"

namespace {

const NamedOutput *present(const QVector<NamedOutput> &outputs, const QString &name)
{
    for (const NamedOutput &output : outputs) {
        if (output.name == name)
            return &output;
    }
    return nullptr;
}

const OutputEntry *entryOf(const QVector<OutputEntry> &entries, const QString &name)
{
    for (const OutputEntry &entry : entries) {
        if (entry.output == name)
            return &entry;
    }
    return nullptr;
}

OutputRestore laidOn(const NamedOutput &output, const OutputEntry &entry)
{
    OutputRestore restore;
    restore.found = true;
    restore.output = output.name;
    restore.side = entry.side;
    restore.showall = entry.showall;
    // Stored x 1800 on an output now starting at x 1920 becomes 3720.
    const QRect rect = entry.place.translated(output.area.geometry.topLeft());
    // With a single screen in the layout, a place beyond this output's present size cannot be
    // pulled onto a neighbour.
    ScreenLayout alone;
    alone.screens.append(output.area);
    restore.geometry = QRect(placeOnScreens(alone, rect, entry.side), rect.size());
    return restore;
}

} // namespace

OutputRestore restoreOnOutputs(const QVector<OutputEntry> &entries, const QString &home,
                               const QVector<NamedOutput> &outputs)
{
    // A present home without an entry also falls through to the loop.
    if (!home.isEmpty()) {
        const NamedOutput *output = present(outputs, home);
        const OutputEntry *entry = entryOf(entries, home);
        if (output && entry)
            return laidOn(*output, *entry);
    }
    for (const NamedOutput &output : outputs) {
        if (const OutputEntry *entry = entryOf(entries, output.name))
            return laidOn(output, *entry);
    }
    return OutputRestore();
}

OutputEntry entryOn(const QVector<NamedOutput> &outputs, const QRect &geometry, Side side,
                    bool showall)
{
    OutputEntry entry;
    entry.side = side;
    entry.showall = showall;
    // Stays in desktop coordinates when there are no outputs.
    entry.place = geometry;
    ScreenLayout layout;
    for (const NamedOutput &output : outputs)
        layout.screens.append(output.area);
    const ScreenArea on = screenFor(layout, geometry);
    for (const NamedOutput &output : outputs) {
        // screenFor() returns an area without a name, so the output is found again by geometry;
        // among outputs sharing one geometry, the first gets the entry.
        if (output.area.geometry == on.geometry) {
            entry.output = output.name;
            entry.place = geometry.translated(-output.area.geometry.topLeft());
            break;
        }
    }
    return entry;
}
