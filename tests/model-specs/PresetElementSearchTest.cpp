// The Corvik5's preset element search: its telling rows, exact matching only,
// and that every answer names an element of a Corvik5 preset voice.

#include "model-specs/ModelSpec.h"
#include "model-specs/PresetCatalogData.h"

#include <gtest/gtest.h>

using namespace Instrument::ModelSpec;
using PresetElementSearch::ElementStatus;
using PresetElementSearch::SearchResult;

namespace {

struct Case {
    const char *what;
    ElementStatus key;
    bool found;
    int msb, lsb, program, element;
};

ElementStatus key(int waveform)
{
    ElementStatus s;
    s.waveformNumber = waveform;
    return s;
}

template <typename Set>
ElementStatus key(int waveform, Set set)
{
    ElementStatus s = key(waveform);
    set(s);
    return s;
}

SearchResult found(int msb, int lsb, int program, int element)
{
    SearchResult r;
    r.found = true;
    r.msb = std::uint8_t(msb);
    r.lsb = std::uint8_t(lsb);
    r.program = std::uint8_t(program);
    r.element = element;
    return r;
}

const Case kCases[] = {
    {"beyond the last waveform", key(4044), false, 0, 0, 0, 0},
    {"negative waveform", key(-1), false, 0, 0, 0, 0},
    {"waveform without preset element", key(453), false, 0, 0, 0, 0},
    {"one element, any fields", key(1, [](ElementStatus &s) { s.bankCount = 17; s.noteLimitHi = 3; s.eqBankEnable = 1; }),
     true, 0, 112, 50, 0},
    {"bank count 1", key(0, [](ElementStatus &s) { s.bankCount = 1; }), true, 104, 20, 87, 2},
    {"bank count 2", key(0, [](ElementStatus &s) { s.bankCount = 2; }), true, 0, 66, 80, 0},
    {"bank count 9", key(0, [](ElementStatus &s) { s.bankCount = 9; }), true, 104, 18, 87, 2},
    {"bank count 3: no branch", key(0, [](ElementStatus &s) { s.bankCount = 3; }), false, 0, 0, 0, 0},
    {"low key 0", key(16, [](ElementStatus &s) { s.noteLimitLo = 0; s.bankCount = 5; }), true, 0, 113, 19, 0},
    {"low key 84", key(16, [](ElementStatus &s) { s.noteLimitLo = 84; }), true, 104, 2, 94, 4},
    {"low key 115", key(16, [](ElementStatus &s) { s.noteLimitLo = 115; }), true, 104, 33, 17, 2},
    {"low key 50: no nearest branch", key(16, [](ElementStatus &s) { s.noteLimitLo = 50; }), false, 0, 0, 0, 0},
    {"19: LFO off", key(19, [](ElementStatus &s) { s.bankCount = 6; s.velocityLimitHi = 127; s.velocityLimitLo = 1; s.lfoBankEnable = 0; }),
     true, 0, 113, 63, 2},
    {"19: LFO on", key(19, [](ElementStatus &s) { s.bankCount = 6; s.velocityLimitHi = 127; s.velocityLimitLo = 1; s.lfoBankEnable = 1; }),
     true, 0, 114, 98, 1},
    {"19: low velocity 75, LFO unread", key(19, [](ElementStatus &s) { s.bankCount = 6; s.velocityLimitHi = 127; s.velocityLimitLo = 75; s.lfoBankEnable = 7; }),
     true, 0, 116, 101, 4},
    {"19: high velocity 115", key(19, [](ElementStatus &s) { s.bankCount = 6; s.velocityLimitHi = 115; s.velocityLimitLo = 9; s.pitchBankEnable = 1; }),
     true, 0, 116, 101, 2},
    {"19: seven banks, pitch off", key(19, [](ElementStatus &s) { s.bankCount = 7; s.pitchBankEnable = 0; }), true, 0, 0, 63, 0},
    {"19: seven banks, pitch on", key(19, [](ElementStatus &s) { s.bankCount = 7; s.pitchBankEnable = 1; s.velocityLimitHi = 3; }),
     true, 0, 65, 50, 1},
    {"drum-kit marker", key(1064, [](ElementStatus &s) { s.noteLimitHi = -1; s.noteLimitLo = -1; }), true, 127, 0, 60, 74},
    {"full-range high key", key(1064, [](ElementStatus &s) { s.noteLimitHi = 127; }), true, 0, 113, 87, 1},
    {"other high key", key(1064, [](ElementStatus &s) { s.noteLimitHi = 126; }), false, 0, 0, 0, 0},
    {"1142: ten banks", key(1142, [](ElementStatus &s) { s.bankCount = 10; }), true, 104, 0, 91, 2},
    {"1142: eleven banks", key(1142, [](ElementStatus &s) { s.bankCount = 11; }), false, 0, 0, 0, 0},
    {"1142: twelve banks", key(1142, [](ElementStatus &s) { s.bankCount = 12; }), true, 104, 2, 62, 0},
    {"1142: thirteen banks", key(1142, [](ElementStatus &s) { s.bankCount = 13; }), true, 104, 6, 62, 0},
    {"3678: low key 0, velocity 80", key(3678, [](ElementStatus &s) { s.noteLimitLo = 0; s.velocityLimitHi = 80; }), true, 104, 0, 61, 1},
    {"3678: low key 36, velocity unread", key(3678, [](ElementStatus &s) { s.noteLimitLo = 36; s.velocityLimitHi = 5; s.velocityLimitLo = 4; }),
     true, 104, 4, 61, 1},
    {"3678: low key 40, velocity 127", key(3678, [](ElementStatus &s) { s.noteLimitLo = 40; s.velocityLimitHi = 127; }), true, 104, 1, 61, 1},
    {"3678: low key 40, velocity 100", key(3678, [](ElementStatus &s) { s.noteLimitLo = 40; s.velocityLimitHi = 100; }), false, 0, 0, 0, 0},
};

} // namespace

TEST(Corvik5PresetElementSearch, AnswersItsTellingRowsThroughBothForms)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const SearchResult expected = c.found ? found(c.msb, c.lsb, c.program, c.element) : SearchResult::notFound();
        EXPECT_EQ(PresetElementSearch::detail::findPresetElement_Corvik5(c.key), expected);
        EXPECT_EQ(CORVIK5_61::spec()->findPresetElement(c.key), expected);
        EXPECT_EQ(CORVIK5_76::spec()->findPresetElement(c.key), expected);
        EXPECT_EQ(findPresetElement("Corvik5", c.key), expected);
        // Only the Corvik5 has search data.
        EXPECT_EQ(findPresetElement("Arvena", c.key), SearchResult::notFound());
        EXPECT_EQ(findPresetElement("ZELTA-Q70", c.key), SearchResult::notFound());
    }
}

TEST(Corvik5PresetElementSearch, EveryAnswerNamesAnElementOfAPresetVoice)
{
    for (std::size_t i = 0; i < data::corvik5PresetElementCount; ++i) {
        const data::PresetElementRow &row = data::corvik5PresetElements[i];
        const VoiceInfo *voice = getPresetVoiceInfo("Corvik5", row.msb, row.lsb, row.program);
        ASSERT_NE(voice, nullptr) << row.waveform;
        ASSERT_GE(row.element, 0);
        ASSERT_LT(std::size_t(row.element), voice->elements.size()) << voice->name;
        EXPECT_EQ(voice->elements[std::size_t(row.element)].second, std::uint64_t(row.element));

        // The row's own tested values lead back to it.
        ElementStatus s = key(row.waveform);
        std::int32_t *fields[] = {&s.bankCount, &s.noteLimitHi, &s.noteLimitLo, &s.velocityLimitHi, &s.velocityLimitLo,
                                  &s.oscillatorBankEnable, &s.triggerBankEnable, &s.panBankEnable, &s.lfoBankEnable,
                                  &s.pitchBankEnable, &s.amplitudeBankEnable, &s.filterBankEnable, &s.eqBankEnable};
        for (int f = 0; f < data::kPresetElementTestedFields; ++f)
            if (row.tests[f] != data::kPresetElementUntested)
                *fields[f] = row.tests[f];
        EXPECT_EQ(PresetElementSearch::detail::findPresetElement_Corvik5(s),
                  found(row.msb, row.lsb, row.program, row.element));
    }
}
