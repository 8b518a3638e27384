// The settings store as the gauge reads it back. The input is either cut into
// three values of the kinds the store hands back (text, numbers, a rectangle)
// or written out as the store's file and read with the toolkit's own settings
// reader; either way the state the gauge would apply must be one it can show.
//
// Values in the toolkit's binary form ("@Variant(...)") are left out: the
// toolkit's decoder reserves whatever count a list claims, so such a store
// could end the program with an allocation failure. The gauge never hands one
// to that reader: the settings store moves such a file aside first
// (storeUsable, replayed by tst_faults_settings).
#include "fuzz_text.h"
#include "placement.h"
#include "storedstate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QRect fallback(924, 668, gaugeWidth, gaugeHeight);

void check(const StoredState &state)
{
    FUZZ_CHECK(state.side >= -1 && state.side <= 2);
    FUZZ_CHECK(
        state.geometry == fallback
        || (state.geometry.width() >= tabThickness && state.geometry.height() >= tabThickness));
}

QTemporaryDir *scratch;
int fileNumber = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    scratch = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // An even first byte picks the values; an odd one, as the "[" that opens
    // a store, the file.
    if (!(data[0] & 1)) {
        // Three values, each a kind picked by one byte and made from the
        // bytes that follow.
        QDataStream stream(bytes.mid(1));
        QVariant values[3];
        for (QVariant &value : values) {
            quint8 kind = 0;
            qint32 x = 0, y = 0, w = 0, h = 0;
            QByteArray text;
            stream >> kind >> x >> y >> w >> h >> text;
            switch (kind % 6) {
            case 0:
                value = QVariant();
                break;
            // Any two corners: the store's reader builds its rectangle from
            // position and size without caring for overflow.
            case 1:
                value = QRect(QPoint(x, y), QPoint(w, h));
                break;
            case 2:
                value = QString::fromUtf8(text);
                break;
            case 3:
                value = x;
                break;
            case 4:
                value = bool(x & 1);
                break;
            default:
                value = text;
                break;
            }
        }
        check(storedState(values[0], values[1], values[2], fallback));
        return 0;
    }
    if (bytes.contains("Variant("))
        return 0;
    // A file of its own each time: the toolkit keeps what it read of a file
    // and may not notice a rewrite within the same millisecond.
    const QString path = scratch->filePath(QString::number(++fileNumber) + QStringLiteral(".conf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(bytes);
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        check(storedState(settings.value(QStringLiteral("geometry"), fallback),
                          settings.value(QStringLiteral("side"), -1),
                          settings.value(QStringLiteral("showall"), true), fallback));
    }
    QFile::remove(path);
    return 0;
}
