#pragma once

#include <QRect>
#include <QString>
#include <QVariant>
#include <QVector>

// The gauge's settings store: ~/.config/Quorvel/Ferrowisp.conf (under
// $XDG_CONFIG_HOME when that is set), an INI file of three keys, and where
// the gauge keeps its place for each output (see outputplace.h), the output
// it was last put on and a group of keys for each output:
//
//   [General]
//   geometry=@Rect(1290 290 86 32)
//   output=X11-2
//   showall=true
//   side=-1
//
//   [outputs]
//   X11-2\geometry=@Rect(266 290 86 32)
//   X11-2\showall=true
//   X11-2\side=-1
//
// With
// neither HOME nor XDG_CONFIG_HOME, ~ is the home the password database
// gives; with no home at all there is no store (storeHome()).
struct StoredValues
{
    QVariant geometry;
    QVariant side;
    QVariant showall;
};

// The values stored for one output, by its name, as the store hands them
// back (see StoredValues).
struct StoredOutputValues : StoredValues
{
    QString output;
};

// The path of the store; finding it decodes no value. Empty where there is
// no home to keep it in.
QString storePath();

// The three stored values as the store hands them back; a missing key, or a
// store that cannot be read, leaves its value invalid.
StoredValues readStore();

// Stores the gauge's place; nothing is written where the store is unusable.
// A store that cannot be written (a read-only folder, a full disk, no home)
// is said on standard error, naming the file and why, once per run; the old
// file stays as it was.
void writeStore(const QRect &geometry, int side, bool showall);

// The values stored for each output, and in `home` the output the gauge was
// last put on (empty where none is stored).
QVector<StoredOutputValues> readOutputStore(QString *home);

// Stores the gauge's place on the output `output`, from that output's
// corner, and names it the output the gauge was last put on. Failures are
// said as writeStore() says them.
void writeOutputStore(const QString &output, const QRect &place, int side, bool showall);

// The gauge stores a rectangle, a number and a boolean, all as text. A store
// holding a binary value ("@Variant(...)") was written by something else, and
// the toolkit's reader trusts the lengths inside such a value: one claiming
// two billion entries ends the program at every start. Such a store is moved
// aside to `path` + ".unreadable", kept for the user, and the gauge starts
// from its defaults. Returns false when such a store is still in place (it
// could not be moved): it must then be neither read nor written.
bool storeUsable(const QString &path);
