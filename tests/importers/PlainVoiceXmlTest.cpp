// The quick reader of plain voice files against the toolkit's XML reader:
// over every voice a SoundFont import writes (and those voices written back
// by the voice library), hand-made documents at the edges of what it takes,
// and damaged copies. Where it takes a document, every call answers as the
// toolkit's reader answers; what it does not take goes to the toolkit's.
#include "application/converter/SoundFontImporter.h"
#include "application/voice/PlainXmlReader.h"
#include "application/voice/VsfStreams.h"
#include "common/SilentProgress.h"
#include "foundation/core/Progress.h"
#include "support/BankWriter.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Application::VsfParts::PlainXmlReader;
using Application::VsfParts::XmlReader;
using Token = VSF::XML_STREAM_READER::TOKEN_TYPE;

namespace {

const char *const kAttributeNames[] = {"version", "xsi:type", "editable", "number", "k", "x", "xmlns:uvf", "type"};

// Both readers over `bytes`, driven by the same calls drawn at random (and
// then walked token by token to the end): the first call whose answers
// differ fails.
::testing::AssertionResult answersAlike(const QByteArray &bytes, unsigned seed)
{
    std::unique_ptr<PlainXmlReader> plain = PlainXmlReader::read(bytes);
    if (!plain)
        return ::testing::AssertionFailure() << "the quick reader does not take the document";
    XmlReader toolkit(bytes);
    std::mt19937 random(seed);
    for (int step = 0; step < 400000; ++step) {
        const unsigned call = random() % 8;
        std::string a, b;
        switch (call) {
        case 0:
            a = std::to_string(toolkit.ReadNext());
            b = std::to_string(plain->ReadNext());
            break;
        case 1:
        case 2:
            a = std::to_string(toolkit.ReadNextStartElement());
            b = std::to_string(plain->ReadNextStartElement());
            break;
        case 3: {
            const char *name = kAttributeNames[random() % (sizeof kAttributeNames / sizeof *kAttributeNames)];
            a = toolkit.AttributeValue(name);
            b = plain->AttributeValue(name);
            break;
        }
        case 4:
            a = toolkit.Name() + "/" + std::to_string(toolkit.TokenType()) + "/" + std::to_string(toolkit.AtEnd());
            b = plain->Name() + "/" + std::to_string(plain->TokenType()) + "/" + std::to_string(plain->AtEnd());
            break;
        case 5:
            a = std::to_string(toolkit.IsStartElement());
            b = std::to_string(plain->IsStartElement());
            break;
        default:
            // Now and then an element's text (a child inside is an error).
            if (random() % 3 == 0) {
                a = toolkit.ReadElementText();
                b = plain->ReadElementText();
            }
            break;
        }
        if (a != b)
            return ::testing::AssertionFailure() << "call " << call << " at step " << step << ": toolkit \"" << a
                                                 << "\", quick \"" << b << "\"";
        if (toolkit.AtEnd() && random() % 64 == 0)
            break;
    }
    XmlReader walkToolkit(bytes);
    std::unique_ptr<PlainXmlReader> walkPlain = PlainXmlReader::read(bytes);
    for (int step = 0;; ++step) {
        const Token a = walkToolkit.ReadNext(), b = walkPlain->ReadNext();
        if (a != b || walkToolkit.Name() != walkPlain->Name() ||
            walkToolkit.AttributeValue("number") != walkPlain->AttributeValue("number"))
            return ::testing::AssertionFailure() << "token " << step << ": toolkit " << a << " " << walkToolkit.Name()
                                                 << ", quick " << b << " " << walkPlain->Name();
        if (a == VSF::XML_STREAM_READER::END_DOCUMENT || a == VSF::XML_STREAM_READER::INVALID)
            break;
    }
    return ::testing::AssertionSuccess();
}

bool takenByTheQuickReader(const std::string &text)
{
    std::istringstream in(text);
    std::unique_ptr<VSF::XML_STREAM_READER> reader(XmlReader::create(in));
    return dynamic_cast<PlainXmlReader *>(reader.get()) != nullptr;
}

TEST(PlainVoiceXml, HandMadeDocumentsAreTakenOnlyWhenPlainAndReadAlike)
{
    struct Case {
        const char *text;
        bool taken;
        const char *why;
    };
    const Case cases[] = {
        {"<a/>", true, "one empty element"},
        {"<?xml version=\"1.0\"?><a/>", true, "a declaration"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y='2'>\n <b>t&amp;u&lt;&gt;&quot;&apos;v</b>\n <c/>\n</a>\n",
         true, "entities, blanks between elements, both quotes"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><a/>", true, "standalone"},
        {"<?xml  version='1.0'  encoding='UTF-8'  ?><a/>", true, "spaced declaration"},
        {"  \n<a/>", true, "blanks before the root"},
        {"<?xml version=\"1.0\"?>  <a>t</a>  \n", true, "blanks about the root"},
        {"<u:a xmlns:u=\"urn:x\" xmlns:xsi=\"urn:y\" xsi:type=\"T\" k=\"v\"><u:b/><c xmlns:v=\"z\" v:k=\"1\"/></u:a>",
         true, "prefixes declared"},
        {"<a p:k=\"1\" xmlns:p=\"q\"/>", true, "a prefix declared after its use on the element"},
        {"<a><b>x</b><c k=\"2\">y<d j=\"3\"/>z</c><e></e><f> </f></a>", true, "a child inside a text"},
        {"<a k = \"1\" ><b   /></a >", true, "blanks inside tags"},
        {"<a>]]</a>", true, "brackets"},
        {"<a k=\"a&amp;b&lt;\"/>", true, "entities in a value"},
        {"<a-b.c_d e-f=\"1\"/>", true, "name characters"},
        {"", false, "empty"},
        {"<a>&#65;</a>", false, "a character reference"},
        {"<a>x</b>", false, "mismatched tags"},
        {"<a><b></a>", false, "mismatched nesting"},
        {"<a>", false, "cut short"},
        {"<a><b>t", false, "cut inside a text"},
        {"<a xmlns:p=\"q\"><p:b/><q:c/></a>", false, "an undeclared prefix"},
        {"<a k=\"1\" k=\"2\"/>", false, "an attribute twice"},
        {"<a xmlns:p=\"q\" xmlns:r=\"q\" p:k=\"1\" r:k=\"2\"/>", false, "one attribute by two prefixes"},
        {"<a xmlns:p=\"\"/>", false, "an empty namespace"},
        {"<a>\r\n</a>", false, "a carriage return"},
        {"<a k=\"a\tb\"/>", false, "a tab in a value"},
        {"<a k=\"a&b\"/>", false, "a bare ampersand"},
        {"<a>x&amp</a>", false, "an unended entity"},
        {"<a><!-- c --></a>", false, "a comment"},
        {"<a><![CDATA[x]]></a>", false, "a CDATA section"},
        {"<!DOCTYPE a><a/>", false, "a document type"},
        {"<a><?pi x?></a>", false, "a processing instruction"},
        {"<a/><b/>", false, "two roots"},
        {"<a/>x", false, "text after the root"},
        {"<a>] ]]></a>", false, "the CDATA end in a text"},
        {"<?xml version=\"1.1\"?><a/>", false, "another version"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false, "another encoding"},
        {"<?xmlversion=\"1.0\"?><a/>", false, "a glued declaration"},
        {"<a:b:c/>", false, "two colons"},
        {"<a xml:lang=\"en\"/>", false, "the xml prefix"},
        {"<a k=\"x\"y=\"z\"/>", false, "glued attributes"},
        {"<1a/>", false, "a name starting with a digit"},
        {"<a n=\"\xC3\xA9\"/>", false, "a byte beyond ASCII"},
        {"<a>\x01</a>", false, "a control character"},
    };
    unsigned seed = 1;
    for (const Case &c : cases) {
        EXPECT_EQ(takenByTheQuickReader(c.text), c.taken) << c.why;
        if (c.taken) {
            EXPECT_TRUE(answersAlike(QByteArray(c.text), seed++)) << c.why;
        }
    }
}

// The check records each token into room made for it beforehand. Given less
// room than a document needs, at any size down to none, it refuses the
// document (the toolkit's reader then takes it) and writes no token past the
// room: the tokens behind it keep what they held. Given exactly the room,
// it takes the document with the same tokens as with the room read() makes.
TEST(PlainVoiceXml, TheCheckRefusesADocumentThatNeedsMoreRoomThanItWasGiven)
{
    using Application::VsfParts::PlainToken;
    namespace Detail = Application::VsfParts::Detail;
    const char *const documents[] = {
        "<a/>",
        "<?xml version=\"1.0\"?><a>t</a>",
        "<a><b/><c/><d/></a>",
        "<a>x<b>y</b>z<c/>w</a>",
        "<u:a xmlns:u=\"urn:x\"> <u:b k=\"1\">t&amp;u</u:b>\n <c/>\n</u:a>\n",
    };
    constexpr std::size_t kGuard = 8;
    for (const char *text : documents) {
        SCOPED_TRACE(text);
        const QByteArray bytes(text);
        const std::size_t room = Detail::plainRoom(bytes);
        ASSERT_GT(room, 0u);
        std::vector<PlainToken> made(room);
        const long needed = Detail::scanPlain(bytes, made.data(), made.size());
        ASSERT_GT(needed, 0);
        ASSERT_LE(std::size_t(needed), room);
        made.resize(std::size_t(needed));
        for (std::size_t given = 0; given <= std::size_t(needed); ++given) {
            SCOPED_TRACE(given);
            // The room, then guard tokens that must stay as they were.
            std::vector<PlainToken> tokens(given + kGuard);
            for (PlainToken &token : tokens) {
                token.begin = 0xA5A5A5A5u;
                token.size = 0x5A5A5A5u;
                token.kind = 0xFu;
            }
            const long count = Detail::scanPlain(bytes, tokens.data(), given);
            for (std::size_t g = given; g < tokens.size(); ++g) {
                EXPECT_EQ(tokens[g].begin, 0xA5A5A5A5u) << "token " << g;
                EXPECT_EQ(tokens[g].size, 0x5A5A5A5u) << "token " << g;
                EXPECT_EQ(tokens[g].kind, 0xFu) << "token " << g;
            }
            if (given < std::size_t(needed)) {
                EXPECT_EQ(count, -1) << "refused when short of room";
                continue;
            }
            ASSERT_EQ(count, needed);
            for (std::size_t t = 0; t < made.size(); ++t) {
                EXPECT_EQ(tokens[t].begin, made[t].begin) << "token " << t;
                EXPECT_EQ(tokens[t].size, made[t].size) << "token " << t;
                EXPECT_EQ(tokens[t].kind, made[t].kind) << "token " << t;
            }
        }
        EXPECT_TRUE(takenByTheQuickReader(text)) << "with the room read() makes";
    }
}

// Every byte value in a text of a longer document, at each place of the
// reader's 16-byte steps and in the bytes after the last step: taken only
// when the byte is printable ASCII (other than '<' and '&'), a tab or a line
// feed.
TEST(PlainVoiceXml, EveryByteIsCheckedWhereverItLies)
{
    for (int value = 0; value < 256; ++value) {
        const char byte = char(value);
        if (byte == '<' || byte == '&')
            continue;
        const bool plain = (value >= 0x20 && value < 0x7F) || byte == '\t' || byte == '\n';
        // 54 bytes: three steps of 16, then six bytes.
        for (std::size_t at = 0; at < 47; ++at) {
            std::string text = "<a>" + std::string(47, 'x') + "</a>";
            text[3 + at] = byte;
            EXPECT_EQ(plain, PlainXmlReader::read(QByteArray::fromStdString(text)) != nullptr)
                << "byte " << value << " at " << at;
        }
    }
}

// Only the toolkit's reader, to read voices as they were read before.
class ToolkitOnly : public VsfTest::MemoryStreamFactory {
public:
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override { return new XmlReader(in); }
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override { delete reader; }
};

// A voice read through the factory, written back by the voice library.
std::string readAndWritten(const QByteArray &bytes, VSF::IOSTREAM_FACTORY &factory)
{
    std::istringstream in(bytes.toStdString());
    const std::unique_ptr<VSF::VOICEDATA> voice = VSF::FACTORY::CreateVoiceData(in, factory, "");
    if (!voice)
        return std::string();
    std::ostringstream out;
    voice->Output(out);
    return out.str();
}

// Every voice of the banks' import, and each written back by the voice
// library: taken by the quick reader, answering as the toolkit's, and read
// into the same voice.
void checkEveryVoice(const QString &bank, int atLeast)
{
    VSF::RegisterVoiceTypes();
    QTemporaryDir out, logs;
    TestSupport::SilentProgress progress;
    ASSERT_LE(Application::SoundFontImporter::convert(bank, out.path(), logs.filePath("log.txt"), 0, progress), 2);
    const QStringList voices = QDir(out.path()).entryList({QStringLiteral("*.uvf")}, QDir::Files, QDir::Name);
    EXPECT_GE(voices.size(), atLeast);
    VsfTest::MemoryStreamFactory usual;
    ToolkitOnly toolkit;
    unsigned seed = 100;
    for (const QString &name : voices) {
        QFile file(QDir(out.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(answersAlike(bytes, seed++)) << name.toStdString();
        const std::string written = readAndWritten(bytes, usual);
        ASSERT_FALSE(written.empty()) << name.toStdString();
        EXPECT_EQ(written, readAndWritten(bytes, toolkit)) << name.toStdString();
        // The library's own writing is plain too.
        EXPECT_TRUE(answersAlike(QByteArray::fromStdString(written), seed++)) << name.toStdString();
    }
}

TEST(PlainVoiceXml, EveryVoiceOfATestBankReadsAsTheToolkitReadsIt)
{
    using namespace ImportersTest;
    Bank b;
    b.samples = {Sample(), Sample()};
    b.samples[0].name = "Left & <right>";
    b.instruments.push_back({"Inst \"quoted\"", {Zone{{range(43, 0, 59), {53, 0}}}, Zone{{range(43, 60, 127), {53, 1}}}}});
    b.presets = {{"Strings & 'Pads'", 0, 0, {Zone{{{41, 0}}}}},
                 {"Other <one>", 1, 0, {Zone{{{41, 0}}}}},
                 {"Kit", 0, 128, {Zone{{{41, 0}}}}}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.sf2"));
    b.write(path.toStdString());
    checkEveryVoice(path, 3);
}

TEST(PlainVoiceXml, EveryVoiceOfTimGM6mbReadsAsTheToolkitReadsIt)
{
    const QString path = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    checkEveryVoice(path, 130);
}

// Damaged copies of a small voice document: each is either left to the
// toolkit's reader or read alike; none crashes or hangs.
TEST(PlainVoiceXml, DamagedDocumentsAreLeftToTheToolkitOrReadAlike)
{
    const QByteArray base =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData xmlns:uvf=\"http://x/uvf\" "
        "xmlns:xsi=\"http://y\" version=\"1.3\">\n <voiceType>UNIVERSAL</voiceType>\n <waveform number=\"0\">\n"
        "  <name>A&amp;B</name>\n  <keybank number=\"0\"><noteLimitHi>G8</noteLimitHi><e/></keybank>\n"
        " </waveform>\n <voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\" editable=\"ON\"><x k='v'/>"
        "</voiceCommon>\n</uvf:voiceData>\n";
    ASSERT_TRUE(answersAlike(base, 7));
    const char alphabet[] = "<>/=\"'&:;! \n\tax?]-1";
    std::mt19937 random(42);
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        QByteArray bytes = base;
        for (unsigned edits = 1 + random() % 3; edits > 0; --edits) {
            const int at = int(random() % unsigned(bytes.size()));
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
            case 0:
                bytes[at] = c;
                break;
            case 1:
                bytes.insert(at, c);
                break;
            default:
                bytes.remove(at, int(1 + random() % 8));
                break;
            }
        }
        if (!PlainXmlReader::read(bytes))
            continue;
        ++taken;
        EXPECT_TRUE(answersAlike(bytes, unsigned(i))) << bytes.toStdString();
    }
    EXPECT_GT(taken, 100);  // the edits that leave a plain document (a changed text, a blank) are many

    // Deep nesting and many attributes are read without recursion.
    const QByteArray deep = QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000);
    EXPECT_TRUE(answersAlike(deep, 3));
    QByteArray wide = "<a";
    for (int i = 0; i < 2000; ++i)
        wide += " k" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    EXPECT_TRUE(answersAlike(wide + "/>", 4));
}

}  // namespace
