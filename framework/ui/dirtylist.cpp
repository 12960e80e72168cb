/*
 * Holds a bounded set of repaint rectangles in an array guarded by one spin lock. Adding first
 * folds the new rectangle against those queued and merges only when the array is full; taking
 * copies the entries out and resets the count under the same lock, so no request falls between the
 * two.
 */
#include "framework/ui/dirtylist.h"

namespace fw {

namespace {
// One side is widened first, so the product is computed in 64 bits.
long long area(box2i b) { return static_cast<long long>(b.width()) * b.height(); }
// Whether a's repaint also does b's.
bool covers(const DirtyRect& a, const DirtyRect& b) {
    // An owned rectangle may be left out of the painting, so it must not swallow a request by
    // another owner or by none.
    return (a.owner == nullptr || a.owner == b.owner) && a.rect.contains(b.rect);
}
}  // namespace

void DirtyRectList::add(box2i r, UIElement* owner) noexcept {
    if (r.empty()) return;
    const DirtyRect d{r, owner};
    LockGuard<SpinLock> g(lock_);
    // Drop r when covered; drop what r covers.
    int n = 0;
    // Compacts in place: n never passes i, so no entry is overwritten before it has been examined.
    for (int i = 0; i < count_; ++i) {
        if (covers(rects_[i], d)) return;
        if (!covers(d, rects_[i])) rects_[n++] = rects_[i];
    }
    count_ = n;
    if (count_ < kCapacity) {
        rects_[count_++] = d;
        return;
    }
    // Full: merge into the rectangle whose union with r grows least.
    int best = 0;
    // -1 means no candidate yet. For example, a 10x10 entry with a 10x10 r directly beside it
    // grows by 200 - 100 = 100; on a tie the earlier entry wins.
    long long bestGrowth = -1;
    for (int i = 0; i < count_; ++i) {
        const long long growth = area(rects_[i].rect.expand(r)) - area(rects_[i].rect);
        if (bestGrowth < 0 || growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    DirtyRect& m = rects_[best];
    if (m.owner != owner) m.owner = nullptr;
    m.rect = m.rect.expand(r);
}

int DirtyRectList::takeAll(DirtyRect* out, int maxCount) noexcept {
    LockGuard<SpinLock> g(lock_);
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        if (n < maxCount) {
            out[n++] = rects_[i];
        } else if (n > 0) {
            // With 5 queued and maxCount 3, out[2] ends as the union of entries 2, 3 and 4.
            out[n - 1] = DirtyRect{out[n - 1].rect.expand(rects_[i].rect), nullptr};
        }
    }
    count_ = 0;
    return n;
}

int DirtyRectList::takeAll(box2i* out, int maxCount) noexcept {
    DirtyRect taken[kCapacity];
    const int n = takeAll(taken, maxCount < kCapacity ? maxCount : kCapacity);
    for (int i = 0; i < n; ++i) out[i] = taken[i].rect;
    return n;
}

void DirtyRectList::forgetOwner(const UIElement* owner) noexcept {
    LockGuard<SpinLock> g(lock_);
    for (int i = 0; i < count_; ++i)
        if (rects_[i].owner == owner) rects_[i].owner = nullptr;
}

int DirtyRectList::size() const noexcept {
    LockGuard<SpinLock> g(lock_);
    return count_;
}

}  // namespace fw
