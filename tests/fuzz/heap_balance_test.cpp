// The heap meter of the fuzz targets (tests/fuzz/heap_balance.h): a block
// the watched thread allocates and nobody frees is kept, whichever way it
// was allocated and however much else goes on; what other threads allocate
// and free, before or while the meter runs, never counts.
#include "tests/fuzz/heap_balance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Hides a pointer from the optimizer, which may otherwise drop an
// allocation together with its free.
void* escape(void* p) {
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

// A thread of the program that takes one step at a time when asked, so that
// its allocations and frees fall where a case puts them.
class OtherThread {
public:
    OtherThread() : thread_([this] { loop(); }) {}
    ~OtherThread() {
        run(nullptr, nullptr);
        thread_.join();
    }
    // [the test's thread] Runs step(arg) there and waits for it. Allocates nothing.
    void run(void (*step)(void*), void* arg) {
        step_ = step;
        arg_ = arg;
        pending_.store(1, std::memory_order_release);
        pending_.notify_one();
        while (pending_.load(std::memory_order_acquire)) pending_.wait(1, std::memory_order_acquire);
    }

private:
    void loop() {
        for (;;) {
            pending_.wait(0, std::memory_order_acquire);
            const auto step = step_;
            if (step) step(arg_);
            pending_.store(0, std::memory_order_release);
            pending_.notify_one();
            if (!step) return;
        }
    }
    void (*step_)(void*) = nullptr;
    void* arg_ = nullptr;
    std::atomic<int> pending_{0};
    std::thread thread_;
};

// What a case has to work with: the other thread and the blocks it keeps
// across its steps.
struct World {
    OtherThread other;
    void* early = nullptr;   // allocated before the meter starts
    void* handed = nullptr;  // for the other thread to free
    void* later = nullptr;   // freed once the meter was read
    static void allocate184(void* w) { static_cast<World*>(w)->early = escape(std::malloc(184)); }
    static void allocateHanded(void* w) { static_cast<World*>(w)->handed = escape(std::malloc(40)); }
    static void freeEarly(void* w) { std::free(static_cast<World*>(w)->early); }
    static void freeHanded(void* w) { std::free(static_cast<World*>(w)->handed); }
};

void nothing(World&) {}
void freeLater(World& w) { std::free(w.later); }
void freeHandedThere(World& w) { w.other.run(&World::freeHanded, &w); }

constexpr int kMany = 20000;
void* many[heapbalance::detail::kMaxLive + 1];

struct Case {
    const char* what;
    void (*before)(World&);  // before the meter starts
    void (*work)(World&);    // while it runs, on the watched thread
    void (*after)(World&);   // once it was read: frees what the work left
    long blocks, bytes;
    bool complete = true;
};

const Case kCases[] = {
    {"nothing", nothing, nothing, nothing, 0, 0},
    {"every kind of allocation, freed on this thread", nothing,
     [](World&) {
         std::free(escape(std::malloc(10)));
         std::free(escape(std::calloc(3, 7)));
         std::free(escape(std::realloc(escape(std::malloc(8)), 3000)));
         std::free(escape(std::aligned_alloc(64, 128)));
         void* p = nullptr;
         if (posix_memalign(&p, 32, 100) == 0) std::free(escape(p));
         delete static_cast<int*>(escape(new int(3)));
         delete[] static_cast<char*>(escape(new char[77]));
     },
     nothing, 0, 0},
    {"a lookup that loses five bytes from malloc", nothing, [](World& w) { w.later = escape(std::malloc(5)); },
     freeLater, 1, 5},
    {"a lookup that loses a few bytes from new", nothing, [](World& w) { w.later = escape(new char[6]); },
     [](World& w) { delete[] static_cast<char*>(w.later); }, 1, 6},
    {"a block grown by realloc and kept", nothing,
     [](World& w) { w.later = escape(std::realloc(escape(std::malloc(8)), 4000)); }, freeLater, 1, 4000},
    {"another thread allocates while the meter runs", nothing,
     [](World& w) { w.other.run(&World::allocateHanded, &w); }, freeHandedThere, 0, 0},
    {"another thread frees a block it had before the meter started",
     [](World& w) { w.other.run(&World::allocate184, &w); }, [](World& w) { w.other.run(&World::freeEarly, &w); },
     nothing, 0, 0},
    {"a block allocated here and freed by another thread", nothing,
     [](World& w) {
         w.handed = escape(std::malloc(40));
         w.other.run(&World::freeHanded, &w);
     },
     nothing, 0, 0},
    {"a block allocated here, its free on another thread still to come", nothing,
     [](World& w) { w.handed = escape(std::malloc(40)); }, freeHandedThere, 1, 40},
    {"freeing an older block does not make up for a new one that stays",
     [](World& w) { w.early = escape(std::malloc(24)); },
     [](World& w) {
         std::free(w.early);
         w.later = escape(std::malloc(24));
     },
     freeLater, 1, 24},
    {"many blocks live at once, all given back", nothing,
     [](World&) {
         for (int i = 0; i < kMany; ++i) many[i] = escape(std::malloc(1 + i % 50));
         for (int i = kMany - 1; i >= 0; i -= 2) std::free(many[i]);
         for (int i = 0; i < kMany; i += 2) std::free(many[i]);
     },
     nothing, 0, 0},
    {"more blocks live at once than the meter holds", nothing,
     [](World&) {
         for (void*& p : many) p = escape(std::malloc(1));
         for (void* p : many) std::free(p);
     },
     nothing, 0, 0, false},
};

TEST(HeapBalance, KeptBlocksAreTheWatchedThreadsUnfreedOnes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        World w;
        c.before(w);
        heapbalance::Kept kept;
        {
            heapbalance::Meter meter;
            c.work(w);
            kept = meter.kept();
        }
        c.after(w);
        EXPECT_EQ(kept.blocks, c.blocks);
        EXPECT_EQ(kept.bytes, c.bytes);
        EXPECT_EQ(kept.complete, c.complete);
    }
}

// Other threads allocating and freeing all the time do not move the count:
// each reading sees exactly the one block the work loses, or none.
TEST(HeapBalance, OtherThreadsTrafficIsNotCounted) {
    std::atomic<bool> stop{false};
    std::thread traffic[2];
    for (std::thread& t : traffic)
        t = std::thread([&stop] {
            void* held[16] = {};
            for (unsigned i = 0; !stop.load(std::memory_order_relaxed); ++i) {
                std::free(held[i % 16]);
                held[i % 16] = escape(std::malloc(16 + i % 200));
            }
            for (void* p : held) std::free(p);
        });
    int wrong = 0;
    for (int round = 0; round < 2000; ++round) {
        void* lost = nullptr;
        heapbalance::Kept kept;
        {
            heapbalance::Meter meter;
            for (int i = 0; i < 20; ++i) std::free(escape(std::malloc(32)));
            if (round % 2) lost = escape(std::malloc(7));
            kept = meter.kept();
        }
        std::free(lost);
        const bool right = kept.blocks == (round % 2) && kept.bytes == (round % 2 ? 7 : 0) && kept.complete;
        if (!right && ++wrong <= 5)
            ADD_FAILURE() << "round " << round << ": " << kept.blocks << " blocks, " << kept.bytes << " bytes kept";
    }
    stop = true;
    for (std::thread& t : traffic) t.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
