// Once the editor has drawn its frames at a size, ticks with moving meters
// and repaints allocate nothing.
#include <gtest/gtest.h>

#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(EditorAllocations, NonePerFrameOnceAFrameWasDrawn) {
    if (!alloccount::kAllocationsCounted) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    {
        alloccount::Scope probe;
        void* volatile p = std::malloc(24);
        std::free(p);
        ASSERT_EQ(probe.count(), 1) << "the counter does not see allocations";
    }
    for (const int size : {0, 5}) {
        SCOPED_TRACE(size);
        ovf::OffscreenEditor e;
        int w = 0, h = 0;
        ovf::OrlanLimiterGUI::makeSizeConstraints().sizeAt(size, &w, &h);
        e.resize(w, h);
        e.click(w / 2, h / 2);  // closes the notice, so that the meters show
        ovf::MeterLoop loop;
        for (int i = 0; i < loop.period; ++i) loop.frame(e);  // every state of the loop drawn once
        e.paintAll();

        alloccount::Scope scope;
        for (int i = 0; i < 2 * loop.period; ++i) loop.frame(e);
        e.paintAll();
        EXPECT_EQ(scope.count(), 0);
    }
}

}  // namespace
