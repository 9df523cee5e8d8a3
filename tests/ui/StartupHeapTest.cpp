// The heap reserved at start-up: its pages are mapped once the helper is done, and the heap
// keeps that much at its top when memory is freed, instead of giving it back.
#include "ui/StartupHeap.h"

#include <QtTest>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace quentaro;

namespace {

constexpr std::size_t kReserve = std::size_t{1} << 20;

// How many of the pages in [first, end) are mapped.
std::size_t MappedPages(std::uintptr_t first, std::uintptr_t end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    first = first / page * page;
    std::vector<unsigned char> state((end - first + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, state.data()) != 0)
        return 0;
    std::size_t mapped = 0;
    for (unsigned char s : state)
        mapped += s & 1;
    return mapped;
}

} // namespace

class StartupHeapTest : public QObject {
    Q_OBJECT
private slots:
    void ReservedPagesAreMappedAndKept();
    void NothingToReserve();
};

void StartupHeapTest::ReservedPagesAreMappedAndKept() {
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::jthread helper = ReserveStartupHeap(kReserve);
    QVERIFY(helper.joinable());
    helper.join();
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The heap's free top (what it had free there before, and what it grew by) is the reserve.
    QVERIFY(mallinfo2().keepcost >= kReserve);
    QVERIFY(after > before);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    QCOMPARE(MappedPages(before, after), (after - before + page - 1) / page);

    // Memory freed at the top goes back to the system, down to the reserve.
    std::vector<void*> blocks;
    for (int i = 0; i < 128; ++i)
        blocks.push_back(std::malloc(32 * 1024));
    QVERIFY(reinterpret_cast<std::uintptr_t>(sbrk(0)) > after);
    for (void* block : blocks)
        std::free(block);
    const std::size_t top = mallinfo2().keepcost;
    QVERIFY2(top >= kReserve && top < 2 * kReserve, qPrintable(QString::number(top)));
}

void StartupHeapTest::NothingToReserve() {
    QVERIFY(!ReserveStartupHeap(0).joinable());
}

QTEST_MAIN(StartupHeapTest)
#include "StartupHeapTest.moc"
