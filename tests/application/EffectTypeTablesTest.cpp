// The insertion-effect type tables: their sizes, the uniqueness rules per
// family, the shared legacy pairs and the four lookups.

#include "application/parameters/VsfEffectTraitsTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Application::VsfParameterTraits;

namespace {

struct Table {
    const char *trait;
    const EffectRow *rows;
    unsigned long count;
};

template <typename T>
Table table(const char *name)
{
    return {name, T::A, effectRowCount<T>()};
}

#define TABLE(T) table<T>(#T)

std::vector<Table> defaultFamily()
{
    return {TABLE(EffectTypeReverb),     TABLE(EffectTypeChorus),       TABLE(EffectTypeErKaraoke),
            TABLE(EffectTypeEqEnhancer), TABLE(EffectTypeFlanger),      TABLE(EffectTypeDelay),
            TABLE(EffectTypeDistortion), TABLE(EffectTypeDistortionPlus), TABLE(EffectTypeDynamic),
            TABLE(EffectTypeMisc),       TABLE(EffectTypePhaser),       TABLE(EffectTypePitchChange),
            TABLE(EffectTypeRotarySp),   TABLE(EffectTypeSpatial),      TABLE(EffectTypeTremolo),
            TABLE(EffectTypeWahAuto),    TABLE(EffectTypeWahTchPdl),    TABLE(EffectTypeThru)};
}

std::vector<Table> cv5Family()
{
    return {TABLE(Cv5EffectTypeReverb),     TABLE(Cv5EffectTypeModulation), TABLE(Cv5EffectTypeLegacy),
            TABLE(Cv5EffectTypeEqComp),     TABLE(Cv5EffectTypeDistortion), TABLE(Cv5EffectTypeDelay),
            TABLE(Cv5EffectTypeThru)};
}

std::vector<Table> arvenaFamily()
{
    return {TABLE(ArvenaEffectTypeReverb),     TABLE(ArvenaEffectTypeDelay),  TABLE(ArvenaEffectTypeDistortion),
            TABLE(ArvenaEffectTypeEqComp),     TABLE(ArvenaEffectTypeModulation), TABLE(ArvenaEffectTypeMisc),
            TABLE(ArvenaEffectTypeLegacy),     TABLE(ArvenaEffectTypeThru)};
}

struct Family {
    const char *name;
    std::vector<Table> tables;
    unsigned long rows;
    std::size_t shortestName;
    std::size_t longestName;
    const char *throughName;
};

std::vector<Family> families()
{
    return {{"default", defaultFamily(), 182, 3, 13, "Thru"},
            {"cv5", cv5Family(), 323, 3, 13, "THRU"},
            {"arvena", arvenaFamily(), 359, 4, 26, "Through"}};
}

} // namespace

TEST(EffectTypeTables, EachFamilyHasItsRowsAndNoPairOrNameTwice)
{
    unsigned long all = 0;
    for (const Family &family : families()) {
        SCOPED_TRACE(family.name);
        unsigned long rows = 0;
        std::set<EffectPair> pairs;
        std::set<std::string> names;
        for (const Table &table : family.tables) {
            SCOPED_TRACE(table.trait);
            ASSERT_GT(table.count, 0u);
            for (unsigned long i = 0; i < table.count; ++i) {
                const EffectRow &row = table.rows[i];
                ASSERT_NE(row.second, nullptr);
                const std::size_t length = std::strlen(row.second);
                EXPECT_GE(length, family.shortestName) << row.second;
                EXPECT_LE(length, family.longestName) << row.second;
                EXPECT_LE(row.first.first, 127) << row.second;
                EXPECT_LE(row.first.second, 127) << row.second;
                EXPECT_TRUE(pairs.insert(row.first).second) << "pair twice: " << row.second;
                EXPECT_TRUE(names.insert(row.second).second) << "name twice: " << row.second;
            }
            rows += table.count;
        }
        EXPECT_EQ(rows, family.rows);
        const Table &through = family.tables.back();
        ASSERT_EQ(through.count, 1u);
        EXPECT_EQ(through.rows[0].first, EffectPair(64, 0));
        EXPECT_STREQ(through.rows[0].second, family.throughName);
        all += rows;
    }
    EXPECT_EQ(all, 864u);
}

TEST(EffectTypeTables, TableSizesAndMsbSets)
{
    struct Expect {
        Table table;
        unsigned long rows;
        std::set<int> msbs;
    };
    const std::vector<Expect> expected = {
        {TABLE(EffectTypeReverb), 29, {1, 2, 3, 4, 16, 17, 18, 19}},
        {TABLE(EffectTypeChorus), 18, {65, 66, 68, 87}},
        {TABLE(EffectTypeErKaraoke), 7, {9, 10, 11, 20}},
        {TABLE(EffectTypeEqEnhancer), 7, {76, 77, 81}},
        {TABLE(EffectTypeFlanger), 9, {67, 104, 107, 110}},
        {TABLE(EffectTypeDelay), 8, {5, 6, 7, 8, 21, 22}},
        {TABLE(EffectTypeDistortion), 19, {73, 74, 75, 98}},
        {TABLE(EffectTypeDistortionPlus), 16, {95, 96, 98, 100, 101, 103}},
        {TABLE(EffectTypeDynamic), 2, {83, 105}},
        {TABLE(EffectTypeMisc), 9, {84, 85, 88, 93, 94, 109, 112, 113, 115}},
        {TABLE(EffectTypePhaser), 7, {72, 108, 111}},
        {TABLE(EffectTypePitchChange), 3, {80}},
        {TABLE(EffectTypeRotarySp), 16, {66, 69, 70, 71, 86, 99}},
        {TABLE(EffectTypeSpatial), 4, {71}},
        {TABLE(EffectTypeTremolo), 7, {70, 71, 119}},
        {TABLE(EffectTypeWahAuto), 6, {78}},
        {TABLE(EffectTypeWahTchPdl), 14, {82, 97, 102}},
        {TABLE(Cv5EffectTypeReverb), 9, {1, 2, 3, 4}},
        {TABLE(Cv5EffectTypeModulation), 31, {66, 67, 68, 69, 70, 71, 72, 78, 79, 82, 99, 104, 107, 108, 120, 121, 122, 124, 125}},
        {TABLE(Cv5EffectTypeEqComp), 13, {76, 83, 94, 105, 124}},
        {TABLE(Cv5EffectTypeDistortion), 39, {75, 95, 96, 97, 98, 99, 100, 101, 102}},
        {TABLE(Cv5EffectTypeDelay), 13, {5, 6, 7, 8, 21, 22}},
        {TABLE(ArvenaEffectTypeReverb), 9, {1, 2, 3, 4}},
        {TABLE(ArvenaEffectTypeDelay), 13, {5, 6, 7, 8, 21, 22}},
        {TABLE(ArvenaEffectTypeDistortion), 60, {75, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107}},
        {TABLE(ArvenaEffectTypeEqComp), 17, {76, 83, 105, 124}},
        {TABLE(ArvenaEffectTypeModulation), 32, {66, 67, 68, 69, 70, 71, 72, 78, 79, 82, 99, 104, 107, 108, 120, 121, 122, 124, 125}},
        {TABLE(ArvenaEffectTypeMisc), 10, {76, 94, 123}},
    };
    const std::set<int> legacyMsbs = {1,  2,  3,  4,  9,  10, 11, 16, 17, 18, 19, 20, 65, 66, 67,
                                      68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,
                                      83, 84, 85, 86, 87, 88, 93, 94, 95, 96, 97, 98, 99, 100, 101,
                                      102, 103, 105, 108, 109, 110, 111, 112, 113, 115, 119, 121, 122, 124};
    std::vector<Expect> all = expected;
    all.push_back({TABLE(Cv5EffectTypeLegacy), 217, legacyMsbs});
    all.push_back({TABLE(ArvenaEffectTypeLegacy), 217, legacyMsbs});
    for (const Expect &e : all) {
        SCOPED_TRACE(e.table.trait);
        EXPECT_EQ(e.table.count, e.rows);
        std::set<int> msbs;
        for (unsigned long i = 0; i < e.table.count; ++i)
            msbs.insert(e.table.rows[i].first.first);
        EXPECT_EQ(msbs, e.msbs);
    }
}

TEST(EffectTypeTables, TheTwoLegacyTablesHoldTheSame217Pairs)
{
    const Table cv5 = TABLE(Cv5EffectTypeLegacy);
    const Table arvena = TABLE(ArvenaEffectTypeLegacy);
    std::set<EffectPair> cv5Pairs, arvenaPairs;
    for (unsigned long i = 0; i < cv5.count; ++i) {
        cv5Pairs.insert(cv5.rows[i].first);
        const int found = EffectBase::fromValue(arvena.rows, arvena.count, cv5.rows[i].first);
        EXPECT_EQ(arvena.rows[found].first, cv5.rows[i].first) << cv5.rows[i].second;
    }
    for (unsigned long i = 0; i < arvena.count; ++i) {
        arvenaPairs.insert(arvena.rows[i].first);
        const int found = EffectBase::fromValue(cv5.rows, cv5.count, arvena.rows[i].first);
        EXPECT_EQ(cv5.rows[found].first, arvena.rows[i].first) << arvena.rows[i].second;
    }
    EXPECT_EQ(cv5Pairs.size(), 217u);
    EXPECT_EQ(cv5Pairs, arvenaPairs);
}

TEST(EffectTypeTables, LookupsAtTheirEdges)
{
    using Reverb = EffectTypeReverb;
    EXPECT_TRUE(Reverb::Stz::toString(-1).isNull());
    EXPECT_TRUE(Reverb::Stz::toString(29).isNull());
    EXPECT_EQ(Reverb::Stz::toString(0), QStringLiteral("Hall1"));
    EXPECT_EQ(Reverb::Vlz::toValue(29), EffectPair(64, 0));
    EXPECT_EQ(Reverb::Vlz::toValue(-1), EffectPair(64, 0));
    EXPECT_EQ(Reverb::Vlz::toValue(1), EffectPair(1, 16));
    EXPECT_EQ(Reverb::Vlz::fromValue(EffectPair(64, 0)), 0);
    EXPECT_EQ(Reverb::Vlz::fromValue(EffectPair(1, 16)), 1);
    EXPECT_EQ(Reverb::Stz::fromString(QStringLiteral("Hall2")), 1);
    EXPECT_EQ(Reverb::Stz::fromString(QStringLiteral("hall2")), 0);
    EXPECT_EQ(Reverb::Stz::fromString(QString()), 0);
    EXPECT_EQ(Reverb::Stz::fromString(QStringLiteral("Basement")), 28);

    EXPECT_EQ(Cv5EffectTypeDistortion::Vlz::fromValue(EffectPair(75, 29)), 35);
    EXPECT_EQ(Cv5EffectTypeDistortion::Stz::toString(35), QStringLiteral("ST AMP SOLID"));
    EXPECT_EQ(ArvenaEffectTypeDistortion::Vlz::fromValue(EffectPair(75, 29)), 56);
    EXPECT_EQ(ArvenaEffectTypeDistortion::Stz::toString(56), QStringLiteral("Stereo Amp Sim Solid"));

    // The same pair stands in each family under its own name.
    EXPECT_EQ(EffectTypeReverb::Stz::toString(EffectTypeReverb::Vlz::fromValue({1, 0})), "Hall1");
    EXPECT_EQ(Cv5EffectTypeReverb::Stz::toString(Cv5EffectTypeReverb::Vlz::fromValue({1, 0})), "HALL1");
    EXPECT_EQ(ArvenaEffectTypeReverb::Stz::toString(ArvenaEffectTypeReverb::Vlz::fromValue({1, 0})),
              "Hall 1");

    // An empty table finds nothing and answers row 0.
    EXPECT_EQ(EffectBase::fromValue(EffectTypeReverb::A, 0, EffectPair(1, 0)), 0);
    EXPECT_EQ(EffectBase::fromString(EffectTypeReverb::A, 0, QStringLiteral("Hall1")), 0);
    EXPECT_EQ(EffectBase::toValue(EffectTypeReverb::A, 0, 0), EffectPair(64, 0));
}
