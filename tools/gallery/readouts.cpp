// Sheet of the clickable read-outs the editor does not create: each member
// as built, after its feeds, and after a reset click followed by one more
// feed; the input twin of the peak read-out with them.
#include <cmath>
#include <functional>
#include <vector>

#include "editor/widgets/clickablelabel.h"
#include "editor/widgets/clippingactivityamtclickablelabel.h"
#include "editor/widgets/clippingamtclickablelabel.h"
#include "editor/widgets/crestclickablelabel.h"
#include "editor/widgets/gainreductionclickablelabel.h"
#include "editor/widgets/peakinputclickablelabel.h"
#include "editor/widgets/peakoutputclickablelabel.h"
#include "editor/widgets/rmsclickablelabel.h"
#include "editor/widgets/sdrclickablelabel.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

constexpr int kTileW = 150, kTileH = 40;
// 120 x 30, centred in the tile with margins of 15 and 5 pixels.
constexpr fw::box2i kBox{15, 5, 135, 35};
constexpr fw::RGBA kText{236, 232, 226, 255};
constexpr fw::RGBA kLabel{214, 210, 204, 255};

using Block = std::vector<float>;

// One row of the sheet: how to make the read-out, what feeds it before the
// middle picture, and what the first feed after the reset click hands it.
struct Row {
    const char* name;
    const char* fed;    // what the middle picture shows
    const char* reset;  // and the right one
    // Creates the read-out on the given tile. The tile owns it, so the pointer is good only as
    // long as the tile lives.
    std::function<ovf::ClickableReadout*(Tile&)> make;
    std::function<void(ovf::ClickableReadout&)> feed;
    std::function<void(ovf::ClickableReadout&)> feedAfterReset;
};

// Returns a function that builds a W on whatever tile it is handed, so one row can make three
// separate read-outs. It suits classes whose constructor takes text, font, colour and size; one
// with another constructor needs its own lambda in the table.
template <typename W>
std::function<ovf::ClickableReadout*(Tile&)> maker() {
    return [](Tile& t) { return t.add<W>(kBox, "0.0", galleryFont(), kText, 14); };
}

// Gets back the concrete type, whose feed methods the base pointer does not offer here. The cast
// is unchecked: it holds because each row's feeds name the same class as its make. Changing one
// without the other gives undefined behaviour.
template <typename W>
W& as(ovf::ClickableReadout& r) {
    return static_cast<W&>(r);
}

// The feeds get their sample count as an int, next to the data pointer.
int n(const Block& b) { return static_cast<int>(b.size()); }

// Builds the table that renderReadouts walks, one entry per read-out. Feeds that show a hold send
// the larger value first: a read-out that keeps its maximum stays there, one that follows its
// input drops to the second value.
std::vector<Row> rows() {
    using namespace ovf;
    // Static, so that the lambdas can use the blocks without capturing them, and the blocks still
    // exist when the lambdas run after this function has returned. The largest magnitude in half
    // is that of the negative sample, 0.5, so a peak that ignored the sign would be seen as 0.1.
    static const Block half = {0.1f, -0.5f}, quarter = {0.25f}, silence(64, 0.0f);
    // Reference and distorted signals. 1.1 against 1.0 is an error of 0.1, or 10 %, a ratio of 20
    // dB; 1.5 against 1.0 is 50 %, about 6 dB.
    static const Block sdrA = {1.0f, -1.0f}, sdrB = {1.1f, -1.1f}, sdrWorse = {1.5f, -1.5f};
    return {
        {"UIPEAKOutputClickableLabel", "peaks 0.5, then 0.25", "reset, then 0.25", maker<UIPEAKOutputClickableLabel>(),
         [](ClickableReadout& r) {
             as<UIPEAKOutputClickableLabel>(r).sendOuputPEAKbuffer(half.data(), n(half));
             as<UIPEAKOutputClickableLabel>(r).sendOuputPEAKbuffer(quarter.data(), n(quarter));
         },
         [](ClickableReadout& r) {
             as<UIPEAKOutputClickableLabel>(r).sendOuputPEAKbuffer(quarter.data(), n(quarter));
         }},
        {"UIRMSClickableLabel", "a sine reaching 1.0", "reset, then silence", maker<UIRMSClickableLabel>(),
         [](ClickableReadout& r) {
             Block sine(64);
             // One full cycle in 64 samples, so the RMS is 1/sqrt(2), about 0.707 or -3 dB, with
             // no partial cycle to skew it.
             for (int i = 0; i < 64; ++i) sine[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * i / 64.0));
             // Sample 16 is a quarter of the cycle, where the sine peaks; this pins the peak to
             // exactly 1.
             sine[16] = 1.0f;
             as<UIRMSClickableLabel>(r).sendRMSbuffer(sine.data(), n(sine));
         },
         [](ClickableReadout& r) { as<UIRMSClickableLabel>(r).sendRMSbuffer(silence.data(), n(silence)); }},
        {"UIGainReductionClickableLabel", "0.5, then 0.25: no hold", "reset, dB feed: -3",
         maker<UIGainReductionClickableLabel>(),
         [](ClickableReadout& r) {
             // The same two blocks as for the output peak, so the two rows show holding and
             // following side by side.
             as<UIGainReductionClickableLabel>(r).sendGainReductionbuffer(half.data(), n(half));
             as<UIGainReductionClickableLabel>(r).sendGainReductionbuffer(quarter.data(), n(quarter));
         },
         [](ClickableReadout& r) {
             // Already in dB, whereas the feed before the reset hands over linear values.
             const float db[] = {-3.0f};
             as<UIGainReductionClickableLabel>(r).sendGainReductionbufferinDB(db, 1);
         }},
        {"UICrestClickableLabel", "crest 4.5, then 3", "reset, then 3", maker<UICrestClickableLabel>(),
         [](ClickableReadout& r) {
             // The crest value goes in directly as the last argument; the buffers are null and
             // their count is 0.
             as<UICrestClickableLabel>(r).sendCrestbuffer(nullptr, nullptr, nullptr, 0, 4.5f);
             as<UICrestClickableLabel>(r).sendCrestbuffer(nullptr, nullptr, nullptr, 0, 3.0f);
         },
         [](ClickableReadout& r) { as<UICrestClickableLabel>(r).sendCrestbuffer(nullptr, nullptr, nullptr, 0, 3.0f); }},
        {"UISDRClickableLabel", "10 % distortion", "reset, then 50 %", maker<UISDRClickableLabel>(),
         [](ClickableReadout& r) { as<UISDRClickableLabel>(r).sendSDRbuffer(sdrA.data(), sdrB.data(), 2); },
         [](ClickableReadout& r) { as<UISDRClickableLabel>(r).sendSDRbuffer(sdrA.data(), sdrWorse.data(), 2); }},
        {"UIClippingamtClickableLabel", "0.5 and 2.0", "reset, then 1.5", maker<UIClippingamtClickableLabel>(),
         [](ClickableReadout& r) {
             // Both values arrive in a single block, the larger one last.
             const float v[] = {0.5f, 2.0f};
             as<UIClippingamtClickableLabel>(r).sendClippingbufferinDB(v, 2);
         },
         [](ClickableReadout& r) {
             const float v[] = {1.5f};
             as<UIClippingamtClickableLabel>(r).sendClippingbufferinDB(v, 1);
         }},
        {"UIClippingactivityamtClickableLabel", "12.5 %, then 5 %", "reset, then 5 %",
         maker<UIClippingactivityamtClickableLabel>(),
         [](ClickableReadout& r) {
             // Percentages are passed as they are: 12.5 means 12.5 %, not a fraction.
             as<UIClippingactivityamtClickableLabel>(r).sendClippingActivityAmountinPercentage(12.5f);
             as<UIClippingactivityamtClickableLabel>(r).sendClippingActivityAmountinPercentage(5.0f);
         },
         [](ClickableReadout& r) {
             as<UIClippingactivityamtClickableLabel>(r).sendClippingActivityAmountinPercentage(5.0f);
         }},
        {"UIClickableLabel", "peak feed: 0.5", "reset, then silence", maker<UIClickableLabel>(),
         [](ClickableReadout& r) { as<UIClickableLabel>(r).sendPEAKbuffer(half.data(), n(half)); },
         [](ClickableReadout& r) { as<UIClickableLabel>(r).sendPEAKbuffer(silence.data(), n(silence)); }},
        {"UIPEAKInputClickableLabel", "peaks 0.5", "reset, then silence",
         [](Tile& t) {
             // This class is constructed without text or style, so font, colour and size are set
             // afterwards to match the other rows.
             auto* r = t.add<UIPEAKInputClickableLabel>(kBox);
             r->font(galleryFont());
             r->color(kText);
             r->textSize(14.0f);
             return r;
         },
         [](ClickableReadout& r) { as<UIPEAKInputClickableLabel>(r).sendPEAKbuffer(half.data(), n(half)); },
         [](ClickableReadout& r) { as<UIPEAKInputClickableLabel>(r).sendPEAKbuffer(silence.data(), n(silence)); }},
    };
}

}  // namespace

fw::OwnedImage<fw::RGBA> renderReadouts() {
    const std::vector<Row> all = rows();
    constexpr int kNameW = 210, kGap = 12;
    const int rowH = Sheet::kCaptionHeight + kTileH + 10;
    // The height follows the number of rows, so a new entry in the table needs no change here.
    // Nine rows of 72 pixels give 48 + 648 + 10 = 706.
    Sheet sheet(kNameW + 3 * (kTileW + kGap) + 16, 48 + static_cast<int>(all.size()) * rowH + 10,
                "Clickable read-outs (a double-click or an Alt-click resets the next feed)");
    auto col = [](int i) { return kNameW + i * (kTileW + kGap); };
    for (size_t i = 0; i < all.size(); ++i) {
        const Row& r = all[i];
        const int y = 44 + static_cast<int>(i) * rowH;
        // The baseline is 25 pixels below the top of the 40-pixel tiles, which places the name
        // level with the read-outs beside it.
        sheet.text(16, y + Sheet::kCaptionHeight + 25, r.name, 13.0f, kLabel);
        {
            Tile t(kTileW, kTileH);
            r.make(t);
            t.paint();
            sheet.put(t, col(0), y, "as built");
        }
        {
            Tile t(kTileW, kTileH);
            ovf::ClickableReadout* w = r.make(t);
            r.feed(*w);
            t.paint();
            sheet.put(t, col(1), y, r.fed);
        }
        {
            Tile t(kTileW, kTileH);
            // A new read-out, fed again from the start, so this picture does not depend on the one
            // before it.
            ovf::ClickableReadout* w = r.make(t);
            r.feed(*w);
            // The point (25, 15) is inside the read-out, and the last argument marks a
            // double-click. The order matters: the feed before it gives the read-out something to
            // drop, and the feed after it shows what replaces that.
            t.host().click(kBox.min_x + 10, kBox.min_y + 10, fw::MouseButton::left, true);
            r.feedAfterReset(*w);
            t.paint();
            sheet.put(t, col(2), y, r.reset);
        }
    }
    return sheet.take();
}

}  // namespace gallery
