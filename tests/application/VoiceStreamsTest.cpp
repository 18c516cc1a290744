// The voice library's XML adapters and the stream factories over the stores.

#include "application/voice/VsfStreams.h"
#include "application/support/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application::VsfParts;
using VoiceTest::QtMessages;

namespace {

// ---------------------------------------------------------------- XML adapters

TEST(VoiceXmlReader, TokensNamesAndAttributes)
{
    std::istringstream in("<?xml version=\"1.0\"?><uvf:voiceData xmlns:uvf=\"u\" xmlns:xsi=\"x\" "
                          "version=\"1.7\"><voiceCommon xsi:type=\"uvf:T\">a<!--c--></voiceCommon>"
                          "<name>N&amp;M</name></uvf:voiceData>");
    XmlReader reader(in);
    EXPECT_EQ(reader.TokenType(), VSF::XML_STREAM_READER::NO_TOKEN);
    EXPECT_EQ(reader.ReadNext(), VSF::XML_STREAM_READER::START_DOCUMENT);
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_TRUE(reader.IsStartElement());
    EXPECT_EQ(reader.Name(), "voiceData");  // the prefix is not part of the name
    EXPECT_EQ(reader.AttributeValue("version"), "1.7");
    EXPECT_EQ(reader.AttributeValue("absent"), "");
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.AttributeValue("xsi:type"), "uvf:T");
    EXPECT_EQ(reader.AttributeValue("type"), "");  // looked up by qualified name
    EXPECT_EQ(reader.ReadNext(), VSF::XML_STREAM_READER::CHARACTERS);
    EXPECT_FALSE(reader.IsStartElement());
    EXPECT_EQ(reader.ReadNext(), VSF::XML_STREAM_READER::COMMENT);
    EXPECT_EQ(reader.ReadNext(), VSF::XML_STREAM_READER::END_ELEMENT);
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.ReadElementText(), "N&M");
    EXPECT_FALSE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.ReadNext(), VSF::XML_STREAM_READER::END_DOCUMENT);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(VoiceXmlReader, TextsAreUtf8BothWays)
{
    std::istringstream in("<a n=\"\xC3\xA9t\xC3\xA9\">\xE2\x99\xAA</a>");
    XmlReader reader(in);
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.AttributeValue("n"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(reader.ReadElementText(), "\xE2\x99\xAA");
}

TEST(VoiceXmlReader, ReadsACopyUpToTheFirstZeroByte)
{
    auto in = std::make_unique<std::istringstream>(std::string("<a><b/></a>\0<c/>", 16));
    XmlReader reader(*in);
    in.reset();  // the reader no longer needs its stream
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.Name(), "a");
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.Name(), "b");
    EXPECT_FALSE(reader.ReadNextStartElement());
    EXPECT_FALSE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.ReadNext(), VSF::XML_STREAM_READER::END_DOCUMENT);
}

TEST(VoiceXmlReader, BrokenInputShowsAsTheInvalidTokenAndIsLoggedOnce)
{
    struct Case {
        const char *input;
        const char *why;
    };
    const Case cases[] = {
        {"", "empty input"},
        {"<a><b>", "cut short"},
        {"<a><b></a>", "mismatched tags"},
    };
    for (const Case &c : cases) {
        QtMessages messages;
        {
            std::istringstream in(c.input);
            std::unique_ptr<VSF::XML_STREAM_READER> reader(XmlReader::create(in));
            while (!reader->AtEnd())
                reader->ReadNext();
            EXPECT_EQ(reader->TokenType(), VSF::XML_STREAM_READER::INVALID) << c.why;
            EXPECT_FALSE(reader->ReadNextStartElement()) << c.why;
        }
        EXPECT_EQ(messages.count("_q.hasError()"), 1u) << c.why;
    }
}

TEST(VoiceXmlReader, AChildInsideATextElementIsAnError)
{
    std::istringstream in("<a><t>x<b/></t></a>");
    XmlReader reader(in);
    ASSERT_TRUE(reader.ReadNextStartElement());
    ASSERT_TRUE(reader.ReadNextStartElement());
    reader.ReadElementText();
    EXPECT_EQ(reader.TokenType(), VSF::XML_STREAM_READER::INVALID);
}

TEST(VoiceXmlWriter, DeliversTheWholeUnformattedDocumentWhenDestroyed)
{
    std::ostringstream out;
    VSF::XML_STREAM_WRITER *writer = XmlWriter::create(out);
    writer->WriteStartDocument("1.0");
    writer->WriteStartElement("uvf:voiceData");
    writer->WriteAttribute("xmlns:uvf", "u");
    writer->WriteAttribute("version", "1.10");
    writer->WriteTextElement("name", "<\xC3\xA9>&");
    writer->WriteStartElement("open");
    writer->WriteEndDocument();
    EXPECT_EQ(out.str(), "");  // nothing before the writer is handed back
    XmlWriter::destroy(writer);
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:uvf=\"u\" "
                         "version=\"1.10\"><name>&lt;\xC3\xA9&gt;&amp;</name><open/></uvf:voiceData>\n");  // the toolkit ends a document with a line break
}

TEST(VoiceXmlWriter, AnUnendedDocumentIsDeliveredAsFarAsItGot)
{
    std::ostringstream out;
    {
        XmlWriter writer(out);
        writer.WriteStartElement("a");
        writer.WriteStartElement("b");
        writer.WriteTextElement("c", "1");
    }
    EXPECT_EQ(out.str(), "<a><b><c>1</c>");  // no declaration, elements left open
    XmlWriter::destroy(nullptr);
    XmlReader::destroy(nullptr);
}

// ------------------------------------------------------------- stream factories

TEST(VoiceStreamFactory, EmptyServesOnlyTheXmlAdaptersAndSaysNothing)
{
    QtMessages messages;
    StreamFactory::Empty &empty = StreamFactory::Empty::instance();
    EXPECT_EQ(&empty, &StreamFactory::Empty::instance());
    std::ostringstream dummy;
    EXPECT_EQ(empty.CreateIStream("w"), nullptr);
    empty.DestroyIStream(nullptr);
    EXPECT_EQ(empty.CreateOStream(), nullptr);
    EXPECT_EQ(empty.DestroyOStream(&dummy), "");
    EXPECT_EQ(empty.CreateIOStream("w"), nullptr);
    EXPECT_EQ(empty.DestroyIOStream(nullptr), "");
    std::ostringstream out;
    VSF::XML_STREAM_WRITER *writer = empty.CreateXMLStreamWriter(out);
    ASSERT_NE(writer, nullptr);
    writer->WriteTextElement("a", "b");
    empty.DestroyXMLStreamWriter(writer);
    std::istringstream in(out.str());
    VSF::XML_STREAM_READER *reader = empty.CreateXMLStreamReader(in);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->ReadNextStartElement());
    EXPECT_EQ(reader->ReadElementText(), "b");
    empty.DestroyXMLStreamReader(reader);
    EXPECT_TRUE(messages.empty());
}

class VoiceDatabaseFactory : public VoiceTest::StoreFixture {
};

TEST_F(VoiceDatabaseFactory, ReadersOpenItemsBelowTheBasePath)
{
    const auto pack = newPack("Pack");
    ASSERT_TRUE(pack);
    const auto item = put(pack->key(), "Kick", "kick bytes");
    ASSERT_TRUE(item);
    const std::string name = nameIn(item->key());

    StreamFactory::DatabaseReader reader(*store, pack);
    StreamFactory::DatabaseCopyReader copier(*store, pack->key());
    for (VSF::IOSTREAM_FACTORY *factory : {static_cast<VSF::IOSTREAM_FACTORY *>(&reader),
                                           static_cast<VSF::IOSTREAM_FACTORY *>(&copier)}) {
        VSF::IStream *in = factory->CreateIStream(name);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(VoiceTest::readAll(*in), "kick bytes");
        factory->DestroyIStream(in);
        EXPECT_EQ(factory->CreateIStream("no such item"), nullptr);
    }
}

TEST_F(VoiceDatabaseFactory, TheEmptyNameOpensTheBaseItself)
{
    const auto pack = newPack("Pack");
    const auto item = put(pack->key(), "Kick", "kick bytes");
    // A factory whose base path is the item itself.
    StreamFactory::DatabaseCopyReader reader(*store, *item);
    VSF::IStream *in = reader.CreateIStream("");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(VoiceTest::readAll(*in), "kick bytes");
    reader.DestroyIStream(in);
    reader.DestroyIStream(in);  // twice: nothing happens
}

TEST_F(VoiceDatabaseFactory, WritersStoreNewItemsInThePackUnderTheReservedTitle)
{
    const auto pack = newPack("Pack");
    StreamFactory::DatabaseWriter writer(*store, pack->key());

    auto writeOne = [&](const std::string &bytes) {
        VSF::OStream *out = writer.CreateOStream();
        EXPECT_NE(out, nullptr);
        if (!out)
            return std::string();
        *out << bytes;
        return writer.DestroyOStream(out);
    };

    const std::string first = writeOne("one");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(contentOf(pack->key() + "/" + first), "one");
    Database::Tag tag;
    store->query(pack->key() + "/" + first)->tag(&tag);
    EXPECT_EQ(tag.title, "Wave");
    EXPECT_EQ(tag.type, "APCp");

    writer.reserveName("Snare").reserveType("APCp");
    const std::string second = writeOne("two");
    const std::string third = writeOne("three");
    for (const auto &name : {second, third}) {
        store->query(pack->key() + "/" + name)->tag(&tag);
        EXPECT_EQ(tag.title, "Snare") << "every later stream keeps the reserved title";
    }
    EXPECT_EQ(contentOf(pack->key() + "/" + third), "three");

    // What the writer stores the reader of the same base reads.
    StreamFactory::ReadAndWrite both(std::make_shared<StreamFactory::DatabaseReader>(*store, pack->key()),
                                     std::make_shared<StreamFactory::DatabaseWriter>(*store, pack->key()));
    VSF::IStream *in = both.CreateIStream(second);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(VoiceTest::readAll(*in), "two");
    both.DestroyIStream(in);
    VSF::OStream *out = both.CreateOStream();
    ASSERT_NE(out, nullptr);
    *out << "four";
    EXPECT_EQ(contentOf(pack->key() + "/" + both.DestroyOStream(out)), "four");
}

TEST_F(VoiceDatabaseFactory, ClosingAStreamItDidNotMakeAnswersNothing)
{
    const auto pack = newPack("Pack");
    StreamFactory::DatabaseWriter writer(*store, pack->key());
    std::ostringstream stranger;
    EXPECT_EQ(writer.DestroyOStream(&stranger), "");
}

TEST_F(VoiceDatabaseFactory, RefusedDirectionsAreLoggedCritical)
{
    const auto pack = newPack("Pack");
    struct Case {
        std::function<void()> call;
        const char *message;
    };
    StreamFactory::DatabaseReader reader(*store, pack->key());
    StreamFactory::DatabaseWriter writer(*store, pack->key());
    StreamFactory::ReadAndWrite both(nullptr, nullptr);
    std::ostringstream o;
    const Case cases[] = {
        {[&] { EXPECT_EQ(reader.CreateOStream(), nullptr); }, "CreateOStream"},
        {[&] { EXPECT_EQ(reader.DestroyOStream(&o), ""); }, "DestroyOStream"},
        {[&] { EXPECT_EQ(reader.CreateIOStream("w"), nullptr); }, "CreateIOStream w"},
        {[&] { EXPECT_EQ(reader.DestroyIOStream(nullptr), ""); }, "DestroyIOStream"},
        {[&] { EXPECT_EQ(writer.CreateIStream("w"), nullptr); }, "CreateIStream w"},
        {[&] { writer.DestroyIStream(nullptr); }, "DestroyIStream"},
        {[&] { EXPECT_EQ(writer.CreateIOStream("w"), nullptr); }, "CreateIOStream w"},
        {[&] { EXPECT_EQ(both.CreateIOStream("w"), nullptr); }, "CreateIOStream w"},
        {[&] { EXPECT_EQ(both.DestroyIOStream(nullptr), ""); }, "DestroyIOStream"},
    };
    for (const Case &c : cases) {
        QtMessages messages;
        c.call();
        EXPECT_TRUE(messages.has(QtCriticalMsg, c.message)) << c.message;
    }
    // A cascade without factories answers silently.
    QtMessages messages;
    EXPECT_EQ(both.CreateIStream("w"), nullptr);
    EXPECT_EQ(both.CreateOStream(), nullptr);
    EXPECT_EQ(both.DestroyOStream(&o), "");
    EXPECT_TRUE(messages.empty());
}

TEST_F(VoiceDatabaseFactory, ANullBaseItemGivesAFactoryOverNothing)
{
    QtMessages messages;
    const std::shared_ptr<Database::IBlob> none;
    StreamFactory::DatabaseReader reader(*store, none);
    StreamFactory::DatabaseWriter writer(*store, none);
    EXPECT_EQ(messages.count("DatabaseReader::DatabaseReader"), 1u);
    EXPECT_TRUE(messages.has(QtWarningMsg, "DatabaseWriter::DatabaseWriter"));
    newPack("Pack");
    EXPECT_EQ(reader.CreateIStream(""), nullptr);
    EXPECT_EQ(writer.CreateOStream(), nullptr);
    writer.reserveName("x");
}

TEST_F(VoiceDatabaseFactory, AFactoryGoneWithAStreamOpenReportsTheLeakAndCommits)
{
    const auto pack = newPack("Pack");
    QtMessages messages;
    VSF::OStream *out = nullptr;
    {
        StreamFactory::DatabaseWriter writer(*store, pack->key());
        out = writer.CreateOStream();
        ASSERT_NE(out, nullptr);
        *out << "left open";
    }
    EXPECT_EQ(messages.count("detected sutori-mu-fakutori leaks!"), 1u);
    std::vector<Database::KeyType> children;
    store->query(pack->key())->ownership().childs(&children);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(contentOf(children.front()), "left open");
}

}  // namespace
