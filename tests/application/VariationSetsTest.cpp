// The variation parameter sets: records per type and value, the parameter
// widths and the table's records.

#include "application/parameters/VariationSets.h"

#include <gtest/gtest.h>

#include <vector>

using Application::MsbLsb_VariationParameterSets;
using Application::VsfEffectVariationParameter;
using Application::VsfEffectVariationParameterTable;
using Record = VsfEffectVariationParameter::Record;

TEST(VariationSets, RecordsPerTypeAndValue)
{
    struct Case {
        const char *what;
        std::uint8_t msb, lsb;
        bool useValue;
        std::int16_t value;
        std::vector<Record> records;
    };
    const std::vector<Case> cases = {
        {"pivot value", 0x01, 0x17, true, 41,
         {{0x02, 0x01, 0x42, 0x00, 0x29}, {0x02, 0x01, 0x4A, 0x00, 0x28}, {0x02, 0x01, 0x5E, 0x00, 0x30}}},
        {"top value, second dependent limited to 0", 0x01, 0x17, true, 127,
         {{0x02, 0x01, 0x42, 0x00, 0x7F}, {0x02, 0x01, 0x4A, 0x00, 0x0E}, {0x02, 0x01, 0x5E, 0x00, 0x00}}},
        {"neutral form ignores the value", 0x01, 0x17, false, 100,
         {{0x02, 0x01, 0x42, 0x00, 0x29}, {0x02, 0x01, 0x4A, 0x00, 0x28}, {0x02, 0x01, 0x5E, 0x00, 0x30}}},
        {"two-byte type", 0x7C, 0x01, true, 200, {{0x02, 0x01, 0x44, 0x01, 0x48}, {0x02, 0x01, 0x48, 0x00, 0x00}}},
        {"two-byte type clamps at 16383", 0x7C, 0x01, true, 30000, {{0x02, 0x01, 0x44, 0x7F, 0x7F}, {0x02, 0x01, 0x48, 0x00, 0x00}}},
        {"one-byte type clamps at 127", 0x42, 0x11, true, 300, {{0x02, 0x01, 0x42, 0x00, 0x7F}}},
        {"negative value gives 0", 0x42, 0x11, true, -5, {{0x02, 0x01, 0x42, 0x00, 0x00}}},
        {"negative value moves the dependents too", 0x01, 0x17, true, -5,
         {{0x02, 0x01, 0x42, 0x00, 0x00}, {0x02, 0x01, 0x4A, 0x00, 0x34}, {0x02, 0x01, 0x5E, 0x00, 0x7F}}},
        {"type without a set", 0x42, 0x09, true, 10, {}},
    };
    const VsfEffectVariationParameter calculator;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(calculator.getParameters(c.msb, c.lsb, c.useValue, c.value), c.records);
    }
}

TEST(VariationSets, DefaultRecordsAndValues)
{
    const VsfEffectVariationParameter calculator;
    const std::vector<Record> expected = {
        {0x02, 0x01, 0x42, 0x00, 0x1F}, {0x02, 0x01, 0x4A, 0x00, 0x2B}, {0x02, 0x01, 0x5E, 0x00, 0x46}};
    EXPECT_EQ(calculator.referParameters(0x01, 0x17), expected);
    EXPECT_EQ(calculator.referDefaultValue(0x01, 0x17), 31);
    EXPECT_EQ(calculator.referDefaultValue(0x42, 0x11), 100);
    EXPECT_EQ(calculator.referDefaultValue(0x42, 0x08), 16);
    EXPECT_EQ(calculator.referDefaultValue(0x44, 0x10), 19);
    EXPECT_EQ(calculator.referDefaultValue(0x7C, 0x01), 10);
    // Each set's stated dependents at the default equal what is computed.
    for (int i = 0; i < VsfEffectVariationParameterTable::getElementCountOfVariationParameterTable(); ++i) {
        const MsbLsb_VariationParameterSets *set = VsfEffectVariationParameterTable::referVariationParameterTable(i);
        ASSERT_NE(set, nullptr);
        const std::vector<Record> records = calculator.referParameters(set->msb, set->lsb);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(set->count));
        if (set->count > 1) {
            EXPECT_EQ(records[1][3] * 128 + records[1][4], set->dependent1AtDefault);
        }
        if (set->count > 2) {
            EXPECT_EQ(records[2][3] * 128 + records[2][4], set->dependent2AtDefault);
        }
    }
    EXPECT_EQ(calculator.referDefaultValue(0x42, 0x09), 0);
    EXPECT_TRUE(calculator.referParameters(0x42, 0x09).empty());
}

TEST(VariationSets, TableRecordsAndParameterWidths)
{
    EXPECT_EQ(VsfEffectVariationParameterTable::getElementCountOfVariationParameterTable(), 5);
    EXPECT_EQ(VsfEffectVariationParameterTable::referVariationParameterTable(5), nullptr);
    EXPECT_EQ(VsfEffectVariationParameterTable::referVariationParameterTable(-1), nullptr);
    const MsbLsb_VariationParameterSets *first = VsfEffectVariationParameterTable::referVariationParameterTable(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->msb, 0x01);
    EXPECT_EQ(first->lsb, 0x17);
    EXPECT_EQ(first->dependent2Parameter, 15);
    EXPECT_EQ(first->dependent2Slope, -563);
    EXPECT_EQ(VsfEffectVariationParameterTable::findVariationParameterTable(0x44, 0x10),
              VsfEffectVariationParameterTable::referVariationParameterTable(3));
    EXPECT_EQ(VsfEffectVariationParameterTable::findVariationParameterTable(0x44, 0x11), nullptr);

    struct Width {
        std::uint8_t msb, lsb;
        int size;
    };
    for (const Width &w : {Width{0x7C, 0x01, 2}, Width{0x7C, 0x20, 1}, Width{0x80, 0x00, 1}, Width{0x05, 0x40, 1},
                           Width{0x05, 0x1F, 2}, Width{0x62, 0x00, 2}, Width{0x63, 0x00, 1}, Width{0x01, 0x00, 1}}) {
        SCOPED_TRACE(testing::Message() << int(w.msb) << "/" << int(w.lsb));
        EXPECT_EQ(VsfEffectVariationParameterTable::getInsPrmSize(w.msb, w.lsb), w.size);
    }
    const VsfEffectVariationParameter calculator;
    EXPECT_EQ(calculator.getMinMax(0x7C, 0x01), std::make_pair(0, 16383));
    EXPECT_EQ(calculator.getMinMax(0x42, 0x11), std::make_pair(0, 127));
}
