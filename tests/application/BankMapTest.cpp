// The bank map: one "key TAB lsb" line per pack in a table file of the packs
// store; the lowest free LSB goes to the next pack.
#include "application/bank-map/BankMap.h"

#include "database/StoreFixture.h"

#include <gtest/gtest.h>

using Application::Pack::BankMap;

namespace {

class BankMapTest : public DatabaseTest::StoreFixture<Database::PacksStorage> {
protected:
    std::string serial() const { return DatabaseTest::readFile(path(".serial")); }
    void writeSerial(const std::string &bytes) const { DatabaseTest::writeFile(path(".serial"), bytes); }
};

} // namespace

TEST_F(BankMapTest, TheLowestFreeValueIsHandedOutFirst)
{
    BankMap map;
    map.open(store.get(), ".serial");
    map.setLsb("a", 0).setLsb("b", 1).setLsb("c", 3);
    EXPECT_EQ(map.searchLsb(), 2);
    map.erase("b");
    EXPECT_EQ(map.searchLsb(), 1);
    EXPECT_EQ(serial(), "a\t0\nc\t3\n");
}

TEST_F(BankMapTest, AllValuesTakenLeavesNone)
{
    std::string file;
    for (int i = 0; i < 128; ++i)
        file += "p" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    file += "big\t200\n";
    writeSerial(file);
    BankMap map;
    map.open(store.get(), ".serial");
    EXPECT_EQ(map.searchLsb(), -1);
    EXPECT_EQ(Application::queryLsb(*store, "big"), 255);
    EXPECT_EQ(Application::queryLsb(*store, "p5"), 5);
}

TEST_F(BankMapTest, ValuesOutsideTheRangeEraseAndExistingKeysKeepTheirLine)
{
    writeSerial("x\t4\nempty\t\ny\t9\n");
    BankMap map;
    map.open(store.get(), ".serial");
    EXPECT_FALSE(map.isExist("empty"));
    EXPECT_EQ(map.lsb("empty"), -1);
    map.setLsb("x", 127).setLsb("new", 6);
    EXPECT_EQ(serial(), "x\t127\nempty\t\ny\t9\nnew\t6\n");
    for (int invalid : {128, -1}) {
        map.setLsb("y", invalid);
        EXPECT_FALSE(map.isExist("y")) << invalid;
    }
    EXPECT_EQ(serial(), "x\t127\nempty\t\nnew\t6\n");
    EXPECT_EQ(map.holder(6), "new");
    EXPECT_EQ(map.holder(9), "");
}

TEST_F(BankMapTest, AClosedMapAnswersNothingAndKeepsNothing)
{
    BankMap map;
    map.open(store.get(), ".serial").setLsb("a", 1);
    map.open(store.get(), "");
    EXPECT_FALSE(map.isOpen());
    EXPECT_EQ(map.searchLsb(), -1);
    EXPECT_EQ(map.lsb("a"), -1);
    map.setLsb("b", 2).erase("a");
    EXPECT_EQ(serial(), "a\t1\n");
    map.open(nullptr, ".serial");
    EXPECT_FALSE(map.isOpen());
}

TEST(BankMapValues, RangeAndLowBits)
{
    EXPECT_FALSE(BankMap::isValidLsb(-1));
    EXPECT_TRUE(BankMap::isValidLsb(0));
    EXPECT_TRUE(BankMap::isValidLsb(127));
    EXPECT_FALSE(BankMap::isValidLsb(128));
    EXPECT_EQ(BankMap::toUint8(300), 44);
}

TEST_F(BankMapTest, QueryReadsTheFileAnew)
{
    EXPECT_EQ(Application::queryLsb(*store, ""), 255);
    writeSerial("k\t5\nbad\tabc\nhuge\t300\n");
    EXPECT_EQ(Application::queryLsb(*store, "k"), 5);
    EXPECT_EQ(Application::queryLsb(*store, "bad"), 0) << "a text that is no number reads as 0";
    EXPECT_EQ(Application::queryLsb(*store, "huge"), 255);
    EXPECT_EQ(Application::queryLsb(*store, "absent"), 255);
}
