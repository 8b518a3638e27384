#include "settingsstore.h"

#include "diagnostics.h"
#include "storedstate.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString organisation = QStringLiteral("Quorvel");
const QString application = QStringLiteral("Ferrowisp");

// The home the password database gives this user; empty when there is none.
QString passwordHome()
{
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

// Says, as a warning (on standard error), why the settings are not stored:
// once per run, however often the gauge tries.
void sayNotStored(const QString &what)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    qCWarning(lcFerrowisp).noquote() << what;
}

// Decided once, before the toolkit's settings are first opened: whether
// there is anywhere to store, and where that is when HOME is missing.
bool storeLocated()
{
    static const bool located = [] {
        const StoreHome where = storeHome(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                          qEnvironmentVariable("HOME"), passwordHome());
        switch (where.kind) {
        case StoreHome::Toolkit:
            return true;
        case StoreHome::Password:
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, where.config);
            return true;
        case StoreHome::Nowhere:
            break;
        }
        return false;
    }();
    return located;
}

// The system's words for why `path` cannot be written, where it has some.
QString whyUnwritable(const QString &path)
{
    // A trial write beside the store, never committed: the store itself is
    // not touched.
    QSaveFile trial(path);
    if (!trial.open(QIODevice::WriteOnly))
        return trial.errorString();
    trial.cancelWriting();
    return QStringLiteral("it could not be written");
}

// Says why `settings` could not be written, where it could not.
void sayIfNotStored(const QSettings &settings, const QString &path)
{
    // The toolkit writes a new file and renames it over the old one: a store
    // that cannot be written keeps what it held.
    if (settings.status() == QSettings::AccessError)
        sayNotStored(
            QStringLiteral("settings not stored in %1: %2").arg(path, whyUnwritable(path)));
    else if (settings.status() == QSettings::FormatError)
        sayNotStored(
            QStringLiteral("settings not stored in %1: it is not a settings file").arg(path));
}

// The store's group for the output `name`. An output's name is the
// compositor's: a slash or backslash in it would make groups of its own.
QString outputGroup(const QString &name)
{
    return QStringLiteral("outputs/")
           + QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArray(), "\\"));
}

const QString outputKey = QStringLiteral("output");

// Where the store may be read and written; empty where it may not (said
// once, for a write).
QString usablePath(bool writing)
{
    const QString path = storePath();
    if (path.isEmpty()) {
        if (writing)
            sayNotStored(QStringLiteral("settings not stored: neither HOME nor XDG_CONFIG_HOME is "
                                        "set and the password database gives no home"));
        return QString();
    }
    return storeUsable(path) ? path : QString();
}

// A place's three values, in the group `settings` is in.
StoredValues valuesIn(const QSettings &settings)
{
    StoredValues values;
    values.geometry = settings.value(QStringLiteral("geometry"));
    values.side = settings.value(QStringLiteral("side"));
    values.showall = settings.value(QStringLiteral("showall"));
    return values;
}

void putValues(QSettings &settings, const QRect &geometry, int side, bool showall)
{
    settings.setValue(QStringLiteral("geometry"), geometry);
    settings.setValue(QStringLiteral("side"), side);
    settings.setValue(QStringLiteral("showall"), showall);
}

} // namespace

QString storePath()
{
    if (!storeLocated())
        return QString();
    return QSettings(organisation, application).fileName();
}

StoredValues readStore()
{
    if (usablePath(false).isEmpty())
        return StoredValues();
    return valuesIn(QSettings(organisation, application));
}

void writeStore(const QRect &geometry, int side, bool showall)
{
    const QString path = usablePath(true);
    if (path.isEmpty())
        return;
    QSettings settings(organisation, application);
    putValues(settings, geometry, side, showall);
    settings.sync();
    sayIfNotStored(settings, path);
}

QVector<StoredOutputValues> readOutputStore(QString *home)
{
    QVector<StoredOutputValues> found;
    home->clear();
    const QString path = usablePath(false);
    if (path.isEmpty())
        return found;
    QSettings settings(organisation, application);
    *home = settings.value(outputKey).toString();
    settings.beginGroup(QStringLiteral("outputs"));
    const QStringList groups = settings.childGroups();
    settings.endGroup();
    for (const QString &group : groups) {
        settings.beginGroup(QStringLiteral("outputs/") + group);
        StoredOutputValues values{valuesIn(settings), QUrl::fromPercentEncoding(group.toLatin1())};
        settings.endGroup();
        found.append(values);
    }
    return found;
}

void writeOutputStore(const QString &output, const QRect &place, int side, bool showall)
{
    const QString path = usablePath(true);
    if (path.isEmpty() || output.isEmpty())
        return;
    QSettings settings(organisation, application);
    settings.setValue(outputKey, output);
    settings.beginGroup(outputGroup(output));
    putValues(settings, place, side, showall);
    settings.endGroup();
    settings.sync();
    sayIfNotStored(settings, path);
}

bool storeUsable(const QString &path)
{
    QFile store(path);
    if (!store.open(QIODevice::ReadOnly))
        return true; // no store yet, or none to read: the defaults apply
    const bool binary = store.readAll().contains("@Variant(");
    store.close();
    if (!binary)
        return true;
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    qCWarning(lcFerrowisp) << "settings store holds binary values; moved aside to" << aside
                           << moved;
    return moved;
}
