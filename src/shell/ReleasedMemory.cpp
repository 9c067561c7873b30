#include "ReleasedMemory.h"

#include <QFile>
#include <QLoggingCategory>

// Included before the tests of __GLIBC__ below, which only a glibc header (<features.h>) defines:
// without one, the trim would silently be compiled out.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {
Q_LOGGING_CATEGORY(releasedMemory, "yorv.memory")

// The files of a Mesa OpenGL driver: the DRI driver itself, the gallium library newer releases
// move it into, and LLVM.
bool isGraphicsDriver(QByteArrayView path) {
    return path.contains("/dri/") || path.contains("/libgallium") || path.contains("/libLLVM");
}
} // namespace

namespace ReleasedMemory {
void returnToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

QList<Range> graphicsDriverRanges(const QByteArray& maps) {
    QList<Range> ranges;
    for (const QByteArray& line : maps.split('\n')) {
        // "begin-end perms offset device inode path"; the path may hold spaces.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[5].startsWith('/')) {
            continue;
        }
        const QByteArray& perms = fields[1];
        // Written pages (relocated data) are the process's own: only clean, read-only ones go.
        if (perms.size() != 4 || perms[0] != 'r' || perms[1] != '-' || perms[3] != 'p') {
            continue;
        }
        const qsizetype pathStart = line.indexOf(fields[5]);
        if (!isGraphicsDriver(QByteArrayView(line).sliced(pathStart))) {
            continue;
        }
        const QList<QByteArray> bounds = fields[0].split('-');
        bool beginOk = false;
        bool endOk = false;
        const Range range{static_cast<std::uintptr_t>(bounds.value(0).toULongLong(&beginOk, 16)),
                          static_cast<std::uintptr_t>(bounds.value(1).toULongLong(&endOk, 16))};
        if (bounds.size() == 2 && beginOk && endOk && range.begin < range.end) {
            ranges.append(range);
        }
    }
    return ranges;
}

void returnGraphicsDriverPages() {
#if defined(MADV_PAGEOUT)
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return;
    }
    for (const Range& range : graphicsDriverRanges(maps.readAll())) {
        // Advice only: a kernel without MADV_PAGEOUT (before 5.4) refuses it and nothing changes.
        if (madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_PAGEOUT) != 0) {
            qCDebug(releasedMemory) << "The kernel keeps the graphics driver's pages:" << qt_error_string(errno);
            return;
        }
    }
#endif
}
} // namespace ReleasedMemory
