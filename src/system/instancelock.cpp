#include "instancelock.h"

#include "diagnostics.h"
#include "instancename.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory (not a link to one) owned by this user, which no one else may
// write to or, with `closed`, enter.
bool ownDirectory(const QByteArray &path, bool closed)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & (closed ? 077 : 022)) == 0;
}

} // namespace

QString sessionDisplay()
{
    const QString x = qEnvironmentVariable("DISPLAY");
    return x.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x;
}

QString lockDirectory()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && ownDirectory(runtime, false))
        return QFile::decodeName(runtime);

    const QByteArray fallback = "/tmp/ferrowisp-" + QByteArray::number(::getuid());
    if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    if (!ownDirectory(fallback, true))
        return QString();
    return QFile::decodeName(fallback);
}

InstanceLock::InstanceLock(const QString &display)
{
    const QString dir = lockDirectory();
    if (dir.isEmpty()) {
        qCWarning(lcFerrowisp) << "no private directory for the lock: more than one gauge may run";
        return;
    }
    file = QDir(dir).filePath(instanceLockName(display));
    fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                0600);
    if (fd < 0) {
        qCWarning(lcFerrowisp) << "cannot open the lock" << file << std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK ? HeldElsewhere : Unavailable;
        if (held == Unavailable)
            qCWarning(lcFerrowisp) << "cannot lock" << file << std::strerror(errno);
        ::close(fd);
        fd = -1;
        return;
    }
    held = Held;
    // For whoever looks: the pid of the gauge holding it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // Only informative.
    }
}

InstanceLock::~InstanceLock()
{
    // The file stays: removing it could take it from under a gauge that
    // opened it just before, which would then lock a file no one else sees.
    if (fd >= 0)
        ::close(fd);
}
