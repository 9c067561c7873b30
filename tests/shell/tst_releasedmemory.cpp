#include "ProcessStatus.h"
#include "ReleasedMemory.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The process's resident anonymous memory in KiB.
qint64 residentAnonymousKib() { return processStatusKib("RssAnon"); }
} // namespace

class TestReleasedMemory : public QObject {
    Q_OBJECT

private slots:
    // Only the driver's clean, read-only file mappings are handed back: never written pages (the
    // process's own relocated data), never another library, never a malformed line.
    void graphicsDriverRanges_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("listed");
        const QByteArray llvm = " 00000000 08:01 1234 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1";
        QTest::newRow("LLVM's code") << "7f0000000000-7f0000100000 r-xp" + llvm << true;
        QTest::newRow("LLVM's read-only data") << "7f0000000000-7f0000100000 r--p" + llvm << true;
        QTest::newRow("LLVM's written data") << "7f0000000000-7f0000100000 rw-p" + llvm << false;
        QTest::newRow("a shared mapping") << "7f0000000000-7f0000100000 r--s" + llvm << false;
        QTest::newRow("the DRI driver") << QByteArray("7f0000000000-7f0000100000 r-xp 00000000 08:01 9 "
                                                      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so")
                                        << true;
        QTest::newRow("a path with spaces") << QByteArray("7f0000000000-7f0000100000 r-xp 00000000 08:01 9 "
                                                          "/opt/my drivers/dri/swrast_dri.so")
                                            << true;
        QTest::newRow("Qt") << QByteArray("7f0000000000-7f0000100000 r-xp 00000000 08:01 9 "
                                          "/usr/lib/x86_64-linux-gnu/libQt6Quick.so.6")
                            << false;
        QTest::newRow("the heap") << QByteArray("5584b5ddf000-5584b6edc000 rw-p 00000000 00:00 0 [heap]") << false;
        QTest::newRow("anonymous") << QByteArray("7f0000000000-7f0000100000 r-xp 00000000 00:00 0") << false;
        QTest::newRow("reversed bounds") << "7f0000100000-7f0000000000 r-xp" + llvm << false;
        QTest::newRow("not hexadecimal") << "7f00000zz000-7f0000100000 r-xp" + llvm << false;
        QTest::newRow("no bounds") << "r-xp" + llvm << false;
    }
    void graphicsDriverRanges() {
        QFETCH(QByteArray, line);
        QFETCH(bool, listed);
        const QByteArray maps = "55d000000000-55d000001000 r-xp 00000000 08:01 1 /usr/bin/app\n" + line + "\n";
        const QList<ReleasedMemory::Range> ranges = ReleasedMemory::graphicsDriverRanges(maps);
        QCOMPARE(ranges.size(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(ranges.first(), (ReleasedMemory::Range{0x7f0000000000, 0x7f0000100000}));
        }
    }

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
