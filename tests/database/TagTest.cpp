// Rows and relations of the store: a tag's truth and fields, the childless
// relation, CSV records.
#include "foundation/store/Interfaces.h"
#include "foundation/store/utility/Csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Database;

namespace {

TEST(Tag, TruthIsANonEmptyTitle)
{
    EXPECT_FALSE(static_cast<bool>(Tag()));
    Tag typed;
    typed.type = "vce";
    EXPECT_FALSE(static_cast<bool>(typed));
    EXPECT_TRUE(static_cast<bool>(Tag("A", "", "", "")));
}

TEST(Tag, FourTextConstructorLeavesDatesAndIconEmpty)
{
    const Tag tag("t", "ty", "3", "4");
    EXPECT_EQ("t", tag.title);
    EXPECT_EQ("ty", tag.type);
    EXPECT_EQ("3", tag.text3);
    EXPECT_EQ("4", tag.text4);
    EXPECT_TRUE(tag.created.empty());
    EXPECT_TRUE(tag.modified.empty());
    EXPECT_TRUE(tag.icon.empty());
}

TEST(Tag, IconKeyIsLongerThanAnIconId)
{
    Tag tag("A", "", "", "");
    EXPECT_FALSE(tag.isIqon());
    tag.icon = "S001";
    EXPECT_FALSE(tag.isIqon());
    tag.icon = "P/S001";
    EXPECT_TRUE(tag.isIqon());
}

struct Item : IBlob, Relation::Childless {
    KeyType key() const override { return "p/x"; }
    IRelation &ownership() const override { return const_cast<Item &>(*this); }
};

TEST(Relation, ChildlessKeepsNothing)
{
    Relation::Childless relation("p");
    Item item;
    std::vector<KeyType> keys{"a"};
    EXPECT_EQ(&keys, relation.childs(&keys));
    EXPECT_EQ(std::vector<KeyType>{"a"}, keys);
    EXPECT_EQ(&relation, &relation.add(item));
    EXPECT_EQ(&relation, &relation.remove(item));
    EXPECT_EQ("p", relation.parent());
}

TEST(Relation, DefaultItemOperationsAreInert)
{
    Item item;
    Tag tag("keep", "", "", "");
    item.tag(&tag);
    EXPECT_EQ("keep", tag.title);
    EXPECT_EQ(&item, &item.setTag(Tag("x", "", "", "")));
    EXPECT_EQ(nullptr, item.reader());
    EXPECT_EQ(nullptr, item.writer());
}

struct Tab {
    static constexpr char delimiter = '\t';
};
using Record = Utility::Csv::BasicRecord<char, Tab>;

TEST(CsvRecord, FieldsRunToTheNextDelimiter)
{
    const std::string text = "a\t\tb\t";
    std::vector<std::string> fields;
    // The iterator points into the record's text: the record must outlive it.
    const Record record(text);
    for (auto it = record.begin(); it.position() != Record::none; ++it)
        fields.push_back(*it);
    // Three delimiters give four fields, the last one empty.
    EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), fields);
    EXPECT_EQ("", Record::ConstIterator::value(text, Record::none));
    EXPECT_EQ("", Record::ConstIterator::value(text, 99));
    EXPECT_EQ(Record::none, Record::ConstIterator::next("abc", 0));
}

TEST(CsvRecord, AppendingAddsADelimiterOnlyAfterText)
{
    Record record;
    record.append("").append("").append("x");
    EXPECT_EQ("x", record.str());
    record.append("y");
    EXPECT_EQ("x\ty", record.str());
}

TEST(CsvRecord, AssigningReplacesOneField)
{
    Record record(std::string("a\tbb\tc"));
    record.at(2) = "Z";
    EXPECT_EQ("a\tZ\tc", record.str());
    record.at(4) = "last";
    EXPECT_EQ("a\tZ\tlast", record.str());
}

TEST(CsvFile, SkipsEmptyLinesAndKeepsCarriageReturns)
{
    std::istringstream in("a\n\n\nb\r\nc");
    std::vector<std::string> lines;
    Utility::Csv::File file(in);
    for (auto it = file.begin(); it != file.end(); ++it)
        lines.push_back(*it);
    EXPECT_EQ((std::vector<std::string>{"a", "b\r", "c"}), lines);
    EXPECT_TRUE(in.eof());
}

} // namespace
