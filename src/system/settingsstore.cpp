#include "settingsstore.h"

#include "diagnostics.h"

#include <QFile>
#include <QSettings>

namespace {

const QString organisation = QStringLiteral("Quorvel");
const QString application = QStringLiteral("Ferrowisp");

} // namespace

QString storePath()
{
    return QSettings(organisation, application).fileName();
}

StoredValues readStore()
{
    StoredValues values;
    if (!storeUsable(storePath()))
        return values;
    const QSettings settings(organisation, application);
    values.geometry = settings.value(QStringLiteral("geometry"));
    values.side = settings.value(QStringLiteral("side"));
    values.showall = settings.value(QStringLiteral("showall"));
    return values;
}

void writeStore(const QRect &geometry, int side, bool showall)
{
    if (!storeUsable(storePath()))
        return;
    QSettings settings(organisation, application);
    settings.setValue(QStringLiteral("geometry"), geometry);
    settings.setValue(QStringLiteral("side"), side);
    settings.setValue(QStringLiteral("showall"), showall);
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
