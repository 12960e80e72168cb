#include "framework/ui/dirtylist.h"

namespace fw {

namespace {
long long area(box2i b) { return static_cast<long long>(b.width()) * b.height(); }
}  // namespace

void DirtyRectList::add(box2i r) noexcept {
    if (r.empty()) return;
    LockGuard<SpinLock> g(lock_);
    // Drop r when covered; drop what r covers.
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        if (rects_[i].contains(r)) return;
        if (!r.contains(rects_[i])) rects_[n++] = rects_[i];
    }
    count_ = n;
    if (count_ < kCapacity) {
        rects_[count_++] = r;
        return;
    }
    // Full: merge into the rectangle whose union with r grows least.
    int best = 0;
    long long bestGrowth = -1;
    for (int i = 0; i < count_; ++i) {
        const long long growth = area(rects_[i].expand(r)) - area(rects_[i]);
        if (bestGrowth < 0 || growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    rects_[best] = rects_[best].expand(r);
}

int DirtyRectList::takeAll(box2i* out, int maxCount) noexcept {
    LockGuard<SpinLock> g(lock_);
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        if (n < maxCount) {
            out[n++] = rects_[i];
        } else if (n > 0) {
            out[n - 1] = out[n - 1].expand(rects_[i]);
        }
    }
    count_ = 0;
    return n;
}

int DirtyRectList::size() const noexcept {
    LockGuard<SpinLock> g(lock_);
    return count_;
}

}  // namespace fw
