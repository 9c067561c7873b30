#include "ProcessStatus.h"
#include "ReleasedMemory.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The process's resident anonymous memory in KiB.
qint64 residentAnonymousKib() {
    return processStatusKib("RssAnon");
}
} // namespace

class TestReleasedMemory : public QObject {
    Q_OBJECT

private slots:
    // A closed window frees many small blocks below ones that stay (the heap's top cannot shrink
    // past them): without a trim the allocator keeps those pages resident.
    void freeBlocksBelowLiveOnesGoBackToTheSystem() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps freed memory in quarantine");
#endif
        if (residentAnonymousKib() < 0) {
            QSKIP("no /proc/self/status");
        }
        constexpr std::size_t blockSize = 4096;
        constexpr std::size_t blockCount = 64 * 1024 * 1024 / blockSize;
        std::vector<void*> blocks;
        blocks.reserve(blockCount);
        for (std::size_t i = 0; i < blockCount; ++i) {
            blocks.push_back(std::malloc(blockSize));
            std::memset(blocks.back(), 0x5a, blockSize);
        }
        void* live = std::malloc(blockSize);
        std::memset(live, 0x5a, blockSize);
        for (void* block : blocks) {
            std::free(block);
        }
        const qint64 freed = residentAnonymousKib();

        ReleasedMemory::returnToSystem();
        const qint64 returned = freed - residentAnonymousKib();
        std::free(live);
        QVERIFY2(returned > 48 * 1024, qPrintable(QStringLiteral("%1 KiB of 64 MiB returned").arg(returned)));
    }
};

QTEST_GUILESS_MAIN(TestReleasedMemory)
#include "tst_releasedmemory.moc"
