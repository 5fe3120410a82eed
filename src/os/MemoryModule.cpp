#include "os/MemoryModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelto::os {
namespace {

QString SystemError(const char *step) { return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno))); }

bool WriteAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace

// Linux: the image goes to an anonymous memory file, which the dynamic loader opens by its
// descriptor's path.
MemoryModuleSymbol LoadMemoryModuleSymbol(QByteArrayView image, const char *name, const char *symbol)
{
    if (image.isEmpty())
        return { nullptr, QStringLiteral("the module is empty") };
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return { nullptr, SystemError("memfd_create") };
    if (!WriteAll(fd, image)) {
        const QString error = SystemError("write");
        ::close(fd);
        return { nullptr, error };
    }
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const QString error = QString::fromLocal8Bit(::dlerror());
        ::close(fd);
        return { nullptr, error };
    }
    // The descriptor stays open with the module: the loader knows a module by its path, and
    // the same number given to the next one would hand back this module instead.
    void *address = ::dlsym(handle, symbol);
    if (!address)
        return { nullptr, QString::fromLocal8Bit(::dlerror()) };
    return { address, QString() };
}

} // namespace zelto::os
