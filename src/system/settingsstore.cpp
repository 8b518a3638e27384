#include "settingsstore.h"

#include "diagnostics.h"
#include "storedstate.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>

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

} // namespace

QString storePath()
{
    if (!storeLocated())
        return QString();
    return QSettings(organisation, application).fileName();
}

StoredValues readStore()
{
    StoredValues values;
    const QString path = storePath();
    if (path.isEmpty() || !storeUsable(path))
        return values;
    const QSettings settings(organisation, application);
    values.geometry = settings.value(QStringLiteral("geometry"));
    values.side = settings.value(QStringLiteral("side"));
    values.showall = settings.value(QStringLiteral("showall"));
    return values;
}

void writeStore(const QRect &geometry, int side, bool showall)
{
    const QString path = storePath();
    if (path.isEmpty()) {
        sayNotStored(QStringLiteral("settings not stored: neither HOME nor XDG_CONFIG_HOME is set "
                                    "and the password database gives no home"));
        return;
    }
    if (!storeUsable(path))
        return;
    QSettings settings(organisation, application);
    settings.setValue(QStringLiteral("geometry"), geometry);
    settings.setValue(QStringLiteral("side"), side);
    settings.setValue(QStringLiteral("showall"), showall);
    settings.sync();
    // The toolkit writes a new file and renames it over the old one: a store
    // that cannot be written keeps what it held.
    if (settings.status() == QSettings::AccessError)
        sayNotStored(QStringLiteral("settings not stored in %1: %2").arg(path, whyUnwritable(path)));
    else if (settings.status() == QSettings::FormatError)
        sayNotStored(QStringLiteral("settings not stored in %1: it is not a settings file")
                         .arg(path));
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
