// What the framework relies on of the ten Zelta models: their names, the
// user-area rule, the insertion-effect messages and the drum-kit sizes of the
// ZELTA-W50.

#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

using namespace Instrument::ModelSpec;

TEST(ZeltaModels, AreRegisteredUnderTheirNames)
{
    const std::pair<const char *, const SPEC *> models[] = {
        {"ZELTA-W30", ZELTA_W30::spec()}, {"ZELTA-W50", ZELTA_W50::spec()}, {"ZELTA-R60", ZELTA_R60::spec()},
        {"ZELTA-R70", ZELTA_R70::spec()}, {"ZELTA-R75", ZELTA_R75::spec()}, {"ZELTA-R90", ZELTA_R90::spec()},
        {"ZELTA-R95", ZELTA_R95::spec()}, {"ZELTA-Q60", ZELTA_Q60::spec()}, {"ZELTA-Q70", ZELTA_Q70::spec()},
        {"ZELTA-Q90", ZELTA_Q90::spec()},
    };
    for (const auto &model : models) {
        EXPECT_EQ(model.second->name(), model.first);
        EXPECT_EQ(&refer(model.first), model.second);
        EXPECT_TRUE(available(std::string(model.first)));
    }
}

TEST(ZeltaModels, UserAreaRuleAndEffectMessages)
{
    struct Case {
        const char *model;
        bool cluster;
        bool effectMessages;
    };
    const Case cases[] = {
        {"ZELTA-R60", true, false},  {"ZELTA-R70", true, false},  {"ZELTA-R75", true, false},
        {"ZELTA-R90", true, false},  {"ZELTA-R95", true, false},  {"ZELTA-W30", true, false},
        {"ZELTA-Q60", true, true},   {"ZELTA-W50", false, true},  {"ZELTA-Q70", false, true},
        {"ZELTA-Q90", false, true},
    };
    const UvfEffectSet set = uvfEffectSetWithSpecList("needsInsertionEffect");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(userAreaSize(c.model, "sty", 100), c.cluster ? 3072u : 100u);
        EXPECT_EQ(userAreaSize(c.model, "mid", 1000), c.cluster ? 1536u : 1000u);
        EXPECT_EQ(getEffectParameterSMF(c.model, set, UvfInsertionEffect{}).size(), c.effectMessages ? 16u : 0u);
        EXPECT_EQ(isValidPackName(c.model, std::vector<char>(51, 'a')), 1);
        EXPECT_EQ(isValidFileName(c.model, std::vector<char>(42, 'a'), {'s', 't', 'y'}), 0);
    }
}

TEST(ZeltaModels, OnlyTheW50TakesLargeDrumKits)
{
    EXPECT_EQ(getSupportedDrumKitElementCount("ZELTA-W50"), DrumKitElementCount::Keys128);
    EXPECT_TRUE(available("ZELTA-W50", DrumKitElementCount::Keys79));
    EXPECT_TRUE(available("ZELTA-W50", DrumKitElementCount::Keys128));
    for (const char *model : {"ZELTA-W30", "ZELTA-R60", "ZELTA-Q90"}) {
        EXPECT_EQ(getSupportedDrumKitElementCount(model), DrumKitElementCount::Keys79) << model;
        EXPECT_TRUE(available(model, DrumKitElementCount::Keys79)) << model;
        EXPECT_FALSE(available(model, DrumKitElementCount::Keys128)) << model;
    }
}
