#pragma once
// The modules of the distortion, amp, wah and dynamics families, built once
// with their block.

#include "sef_mcd_asim.h"
#include "sef_mcd_cdd.h"
#include "sef_mcd_cmp.h"
#include "sef_mcd_dyna.h"
#include "sef_mcd_mcmp.h"
#include "sef_mcd_sdst.h"
#include "sef_mcd_vdst.h"
#include "sef_mcd_wdd.h"
#include "sef_mcd_wdst.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

struct DynModules {
    explicit DynModules(float* work)
        : cmp(work), cdd(work, delay(work), kDelaySize), asim(work, delay(work), kDelaySize),
          sdst(work, delay(work), kDelaySize),
          vdst(work, delay(work), kDelaySize),
          wdst(work),
          wdd(work, delay(work), kDelaySize),
          mcmp(work),
          dflg(work, delay(work), kDelaySize),
          dflt(work),
          dpha(work)
    {
    }
    static float* delay(float* work) { return work + kLfoPages + kScratch; }
    static constexpr int32_t kDelaySize = static_cast<int32_t>(kDelayMemory);
    McdU5mCmp cmp;
    McdU5mCdd cdd;
    McdU5mAsim asim;
    McdU5mSdst sdst;
    McdU5mVdst vdst;
    McdU5mWdst wdst;
    McdU5mWdd wdd;
    McdU5mMCmp mcmp;
    McdU5mDFlg dflg;
    McdU5mDFlt dflt;
    McdU5mDPha dpha;
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
