// Finite values far outside a field's range, set in the records directly:
// every real field of every block record of every voice type (the trigger
// and oscillator records hold integers only) writes the same
// bytes for a value past its bound, however far past (2^31, 2^63, 1e300),
// as it does for one just past it; a few named fields are checked at their
// own bounds and one step beyond.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/drum-kit/vsf_blk_drum_kit.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

using namespace VSF;
using namespace VsfTest;

namespace {

template <class BLOCK>
using RECORD = std::decay_t<decltype(std::declval<BLOCK &>().GetData())>;

template <class BLOCK>
std::string FarValueClampBytes(BLOCK &block)
{
    std::ostringstream out;
    block.MakeBin(out, Setting());
    return Hex(out.str());
}

// The field table of a record: Table() for the rate-family records,
// Fields() for the universal ones.
template <class R, class = void>
struct HAS_TABLE : std::false_type {};
template <class R>
struct HAS_TABLE<R, std::void_t<decltype(R::Table())>> : std::true_type {};

template <class R>
const auto &FieldsOf()
{
    if constexpr (HAS_TABLE<R>::value)
        return R::Table().Fields();
    else
        return R::Fields().Fields();
}

// Past the bound of every real field of every block (the widest is a few
// ten thousand units), yet well inside what the rounding always handled.
constexpr double kJustPast = 1e7;

template <class BLOCK>
void ExpectFarValuesGiveTheNearestBound(const char *blockName)
{
    using R = RECORD<BLOCK>;
    const double far[] = {1e300, 9223372036854775808.0, 2147483648.0, std::ldexp(1.0, 70), 1.7e308};
    int realFields = 0;
    for (const auto &field : FieldsOf<R>()) {
        const auto withValue = [&field](double v) {
            BLOCK block;
            bool real = false;
            VisitFieldValue(field, block.GetData(), [&](auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, double> || IS_REAL<T>::value) {
                    value = T(v);
                    real = true;
                }
            });
            return real ? FarValueClampBytes(block) : std::string();
        };
        RecordingMessenger quiet;
        if (withValue(0.0).empty())
            continue;
        ++realFields;
        for (double sign : {1.0, -1.0}) {
            const std::string expected = withValue(sign * kJustPast);
            for (double v : far)
                EXPECT_EQ(withValue(sign * v), expected) << blockName << " " << field.name << " " << sign * v;
        }
    }
    EXPECT_GT(realFields, 0) << blockName;
}

#define FAR_VALUES(BLOCK) ExpectFarValuesGiveTheNearestBound<BLOCK>(#BLOCK)

}  // namespace

TEST(FarValueClamps, EveryRealFieldOfEveryBlockGivesItsNearestBound)
{
    FAR_VALUES(PAN_BLOCK_UNIVERSAL);
    FAR_VALUES(LFO_BLOCK_UNIVERSAL);
    FAR_VALUES(PITCH_BLOCK_UNIVERSAL);
    FAR_VALUES(AMPLITUDE_BLOCK_UNIVERSAL);
    FAR_VALUES(FILTER_BLOCK_UNIVERSAL);

    FAR_VALUES(PAN_BLOCK_EKB_NORMAL);
    FAR_VALUES(LFO_BLOCK_EKB_NORMAL);
    FAR_VALUES(PITCH_BLOCK_EKB_NORMAL);
    FAR_VALUES(AMPLITUDE_BLOCK_EKB_NORMAL);
    FAR_VALUES(FILTER_BLOCK_EKB_NORMAL);

    FAR_VALUES(PAN_BLOCK_EKB_LEGACY);
    FAR_VALUES(LFO_BLOCK_EKB_LEGACY);
    FAR_VALUES(PITCH_BLOCK_EKB_LEGACY);
    FAR_VALUES(AMPLITUDE_BLOCK_EKB_LEGACY);
    FAR_VALUES(FILTER_BLOCK_EKB_LEGACY);

    FAR_VALUES(PAN_BLOCK_DRUM_KIT);
    FAR_VALUES(LFO_BLOCK_DRUM_KIT);
    FAR_VALUES(PITCH_BLOCK_DRUM_KIT);
    FAR_VALUES(AMPLITUDE_BLOCK_DRUM_KIT);
    FAR_VALUES(FILTER_BLOCK_DRUM_KIT);
}

// Named fields at their own bounds: one step past a bound and any value far
// past it write what the bound writes, one step inside writes something else.
TEST(FarValueClamps, NamedFieldsAtTheirBoundsAndFarBeyond)
{
    RecordingMessenger quiet;
    struct CASE {
        const char *name;
        std::function<std::string(double)> bytes;
        double bound;  // the field's value that writes its bound
        double step;   // one code of the field, signed away from the range
    };
    const CASE cases[] = {
        {"pan right", [](double v) { PAN_BLOCK_EKB_NORMAL b; b.GetData().pan = v; return FarValueClampBytes(b); }, 1.0, 1.0 / 63},
        {"pan left", [](double v) { PAN_BLOCK_EKB_NORMAL b; b.GetData().pan = v; return FarValueClampBytes(b); }, -1.0, -1.0 / 63},
        {"tuneFine up", [](double v) { PITCH_BLOCK_EKB_NORMAL b; b.GetData().tuneFine = v; return FarValueClampBytes(b); }, 100, 1},
        {"tuneFine down", [](double v) { PITCH_BLOCK_DRUM_KIT b; b.GetData().tuneFine = v; return FarValueClampBytes(b); }, -100, -1},
        {"volume quietest",
         [](double v) { AMPLITUDE_BLOCK_EKB_LEGACY b; b.GetData().volume = v; return FarValueClampBytes(b); }, -0.375 * 255, -0.375},
        {"volume loudest", [](double v) { AMPLITUDE_BLOCK_DRUM_KIT b; b.GetData().volume = v; return FarValueClampBytes(b); }, 0, 0.375},
        {"universal pan right", [](double v) { PAN_BLOCK_UNIVERSAL b; b.GetData().pan = v; return FarValueClampBytes(b); }, 1.0,
         1.0 / 63},
        {"universal tuneFine up",
         [](double v) { PITCH_BLOCK_UNIVERSAL b; b.GetData().tuneFine = v; return FarValueClampBytes(b); }, 100, 1},
        {"universal tuneFine down",
         [](double v) { PITCH_BLOCK_UNIVERSAL b; b.GetData().tuneFine = v; return FarValueClampBytes(b); }, -100, -1},
    };
    for (const CASE &c : cases) {
        const std::string atBound = c.bytes(c.bound);
        EXPECT_NE(c.bytes(c.bound - c.step), atBound) << c.name;
        const double sign = c.step > 0 ? 1.0 : -1.0;
        for (double past : {c.bound + c.step, sign * 2147483648.0, sign * 9223372036854775808.0, sign * 1e18,
                            sign * 1e20, sign * 1e300})
            EXPECT_EQ(c.bytes(past), atBound) << c.name << " " << past;
    }
    // A cutoff far above the highest writes what the highest writes.
    auto cutoff = [](double hz) {
        FILTER_BLOCK_EKB_NORMAL b;
        b.GetData().dcfCutoff = hz;
        return FarValueClampBytes(b);
    };
    for (double hz : {1e300, 1e308, std::numeric_limits<double>::max()})
        EXPECT_EQ(cutoff(hz), cutoff(1e30)) << hz;
}

// Messages name their source unit by its path below src/ without extension,
// whatever the voice type.
TEST(FarValueClamps, MessagesNameTheirUnitBelowSrc)
{
    RecordingMessenger messenger;
    PAN_BLOCK_UNIVERSAL universal;
    universal.GetData().pan = 2.0;
    FarValueClampBytes(universal);
    PAN_BLOCK_EKB_NORMAL normal;
    normal.GetData().pan = 2.0;
    FarValueClampBytes(normal);
    PAN_BLOCK_EKB_LEGACY legacy;
    legacy.GetData().pan = 2.0;
    FarValueClampBytes(legacy);
    PAN_BLOCK_DRUM_KIT kit;
    kit.GetData().pan = 2.0;
    FarValueClampBytes(kit);
    ASSERT_EQ(messenger.messages().size(), 4u);
    const char *folders[] = {"vsf/voice_derived/universal/", "vsf/voice_derived/ekb_normal/",
                             "vsf/voice_derived/ekb_legacy/", "vsf/voice_derived/drum_kit/"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string &file = messenger.messages()[i].file;
        EXPECT_EQ(file.rfind(folders[i], 0), 0u) << file;
        EXPECT_EQ(file.find('.'), std::string::npos) << file;
    }
}
