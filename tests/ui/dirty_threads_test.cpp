// Dirty marks from many threads at once, while the editor paints: no mark is
// lost and nothing races (this program is also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui_helpers.h"

using namespace uitest;

namespace {

constexpr int kW = 200, kH = 120;

// One cell of the window per element; records which pixels it drew.
class CoverageElement : public UIElement {
public:
    explicit CoverageElement(UIContext& c) : UIElement(c, flagRaw) {}
    bool recording = false;
    bool covered[kH][kW] = {};
    void onDrawRaw(ImageRef<RGBA>, std::span<const box2i> rects) override {
        if (!recording) return;
        for (const box2i& r : rects)
            for (int y = r.min_y; y < r.max_y; ++y)
                for (int x = r.min_x; x < r.max_x; ++x) covered[y][x] = true;
    }
};

TEST(DirtyThreads, MarksFromManyThreadsAreNeitherLostNorRacy) {
    TestGui gui;
    OffscreenHost host(gui);
    constexpr int kCells = 8;  // one element per thread: a 4 x 2 grid of 50 x 60 cells
    CoverageElement* cells[kCells];
    for (int i = 0; i < kCells; ++i) {
        cells[i] = new CoverageElement(gui.uiContext());
        gui.addChild(cells[i]);
        cells[i]->setPosition(box2i::rectangle((i % 4) * 50, (i / 4) * 60, 50, 60));
    }
    host.resize(kW, kH);
    host.paint();  // the full first repaint happens before recording starts
    for (CoverageElement* c : cells) c->recording = true;

    // Each thread marks every 7th pixel of its cell, one at a time, on a mix of layers.
    std::atomic<int> running{kCells};
    std::vector<std::thread> threads;
    for (int t = 0; t < kCells; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 50 * 60; k += 7) {
                const UILayer layer = (k % 3 == 0) ? UILayer::allLayers : UILayer::guiLayer;
                cells[t]->setDirty(box2i::rectangle(k % 50, k / 50, 1, 1), layer);
                if (k % 200 == 0) cells[(t + 1) % kCells]->position();  // readers of a box meanwhile
            }
            running.fetch_sub(1);
        });
    }
    // The painting thread drains the lists meanwhile.
    int frames = 0;
    while (running.load() > 0) {
        host.paint();
        ++frames;
    }
    for (auto& th : threads) th.join();
    host.paint();
    EXPECT_GT(frames, 0);

    for (int t = 0; t < kCells; ++t) {
        const box2i p = cells[t]->position();
        for (int k = 0; k < 50 * 60; k += 7) {
            const int x = p.min_x + k % 50, y = p.min_y + k / 50;
            ASSERT_TRUE(cells[t]->covered[y][x]) << "cell " << t << " pixel " << x << "," << y;
        }
    }
}

TEST(DirtyThreads, FullListMergesInsteadOfDropping) {
    DirtyRectList list;
    // Far more disjoint rectangles than the list holds.
    for (int i = 0; i < 1000; ++i) list.add(box2i::rectangle((i * 37) % 997, (i * 53) % 991, 2, 2));
    EXPECT_LE(list.size(), DirtyRectList::kCapacity);
    box2i out[DirtyRectList::kCapacity];
    const int n = list.takeAll(out, DirtyRectList::kCapacity);
    for (int i = 0; i < 1000; ++i) {
        const box2i r = box2i::rectangle((i * 37) % 997, (i * 53) % 991, 2, 2);
        bool inside = false;
        for (int j = 0; j < n && !inside; ++j) inside = out[j].contains(r);
        ASSERT_TRUE(inside) << i;
    }
    EXPECT_EQ(list.size(), 0);
}

TEST(DirtyThreads, TakingIntoASmallArrayKeepsEverything) {
    DirtyRectList list;
    for (int i = 0; i < 10; ++i) list.add(box2i::rectangle(i * 10, 0, 5, 5));
    box2i out[3];
    ASSERT_EQ(list.takeAll(out, 3), 3);
    for (int i = 0; i < 10; ++i) {
        const box2i r = box2i::rectangle(i * 10, 0, 5, 5);
        EXPECT_TRUE(out[0].contains(r) || out[1].contains(r) || out[2].contains(r)) << i;
    }
}

}  // namespace
