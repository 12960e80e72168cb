/*
 * Builds eight read-outs with the same start text, font, colour and size 14, and adds each to the
 * given root in its constructor, so the caller has only to place them. A typed pointer gives
 * access to a read-out's own feeds, while the array over the common base lets a loop treat them
 * alike. The struct has no destructor and deletes nothing: its pointers are good only while the
 * root's children live.
 */
#pragma once
// One of each read-out of the family beyond the peak read-outs, created for
// an editor root (the caller adds them as children and places them).
#include "editor/widgets/clickablelabel.h"
#include "editor/widgets/clippingactivityamtclickablelabel.h"
#include "editor/widgets/clippingamtclickablelabel.h"
#include "editor/widgets/crestclickablelabel.h"
#include "editor/widgets/gainreductionclickablelabel.h"
#include "editor/widgets/peakoutputclickablelabel.h"
#include "editor/widgets/rmsclickablelabel.h"
#include "editor/widgets/sdrclickablelabel.h"
#include "framework/ui/guigraphics.h"

namespace wtest {

struct ReadoutFamily {
    static constexpr int kCount = 8;
    ReadoutFamily(fw::GUIGraphics& gui, fw::Font& font, fw::RGBA colour = {0, 0, 0, 255})
        : out(new ovf::UIPEAKOutputClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          rms(new ovf::UIRMSClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          gr(new ovf::UIGainReductionClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          crest(new ovf::UICrestClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          sdr(new ovf::UISDRClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          amt(new ovf::UIClippingamtClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          act(new ovf::UIClippingactivityamtClickableLabel(gui.uiContext(), "0.0", font, colour, 14)),
          any(new ovf::UIClickableLabel(gui.uiContext(), "0.0", font, colour, 14)) {
        // Reads the array, which is filled before the constructor body runs.
        for (ovf::ClickableReadout* r : all) gui.addChild(r);
    }
    ovf::UIPEAKOutputClickableLabel* out;
    ovf::UIRMSClickableLabel* rms;
    ovf::UIGainReductionClickableLabel* gr;
    ovf::UICrestClickableLabel* crest;
    ovf::UISDRClickableLabel* sdr;
    ovf::UIClippingamtClickableLabel* amt;
    ovf::UIClippingactivityamtClickableLabel* act;
    ovf::UIClickableLabel* any;
    // Must stay declared after the pointers: members are initialised in declaration order, and
    // this list copies their values.
    ovf::ClickableReadout* all[kCount] = {out, rms, gr, crest, sdr, amt, act, any};
};

}  // namespace wtest
