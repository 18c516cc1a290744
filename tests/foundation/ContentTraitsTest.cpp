// What each content kind is: its kind from the type text, categories, editable
// items, file names and extensions.
#include "foundation/core/ContentTraits.h"
#include "foundation/core/VoiceContentReader.h"
#include "foundation/utility/StrICmp.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace Application;
using namespace Application::ContentTraits;
using Database::Tag;

namespace {

Tag typed(const std::string &type, const std::string &title = "T", const std::string &icon = "")
{
    Tag tag(title, type, "", "");
    tag.icon = icon;
    return tag;
}

struct KindCase {
    const char *type;
    ContentId::Type kind;
};

class LookupCase : public ::testing::TestWithParam<KindCase> {};

TEST_P(LookupCase, DerivesTheKindFromTheTypeText)
{
    EXPECT_EQ(GetParam().kind, lookup(typed(GetParam().type))) << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(
    Types, LookupCase,
    ::testing::Values(
        KindCase{"", ContentId::SLAVE}, KindCase{"APCp", ContentId::SLAVE},
        KindCase{"s", ContentId::SLAVE}, KindCase{"PPF", ContentId::SLAVE},
        KindCase{"pqi", ContentId::SLAVE}, KindCase{"cpf", ContentId::SLAVE},
        KindCase{"CPI", ContentId::SLAVE}, KindCase{"cqi", ContentId::SLAVE}, KindCase{"uvf", ContentId::VOICE},
        KindCase{"UVF.drum.n.user", ContentId::DRUM},
        KindCase{"uvf.drum.n.preset", ContentId::PRESETDRUM},
        KindCase{"uvf.legacy.y.preset", ContentId::PRESETVOICE},
        KindCase{"uvf.legacy.n.user", ContentId::VOICE},
        KindCase{"uvf.universal.n.preset", ContentId::VOICE},
        KindCase{"uvf.Drum.n.user", ContentId::VOICE}, KindCase{"uvf..n.preset", ContentId::VOICE},
        KindCase{"uvf.drum..preset", ContentId::DRUM}, KindCase{"wav", ContentId::AUDIOSONG},
        KindCase{"AIFF", ContentId::WAVE}, KindCase{"sas", ContentId::AUDIOSTYLE},
        KindCase{"STY", ContentId::STYLE}, KindCase{"fps", ContentId::STYLE},
        KindCase{"rgt", ContentId::REGIST}, KindCase{"hmd", ContentId::HARMOLOOPDATA},
        KindCase{"sty.bak", ContentId::CONTENT}, KindCase{"xyz", ContentId::CONTENT},
        KindCase{"uv", ContentId::CONTENT}));

TEST(ContentTraits, CategoryGroupsVoicesAndStyles)
{
    EXPECT_EQ(ContentId::VOICE, category(typed("uvf.drum.n.user")));
    EXPECT_EQ(ContentId::VOICE, category(typed("uvf.legacy.n.preset")));
    EXPECT_EQ(ContentId::VOICE, category(typed("uvf.drum.n.preset")));
    EXPECT_EQ(ContentId::STYLE, category(typed("aus")));
    EXPECT_EQ(ContentId::WAVE, category(typed("aif")));
    EXPECT_EQ(ContentId::SLAVE, category(typed("")));
}

TEST(ContentTraits, EditableItems)
{
    for (const char *type : {"uvf.universal.n.user", "uvf.legacy.n.user", "uvf.drum.n.preset", "uvf", "aif"})
        EXPECT_TRUE(Unofficial::isEditable(typed(type))) << type;
    for (const char *type : {"uvf.normal.n.user", "uvf.natural.n.user", "wav", "sty"})
        EXPECT_FALSE(Unofficial::isEditable(typed(type))) << type;
}

TEST(ContentTraits, FileNames)
{
    EXPECT_EQ("Grand.S123.drm", toFilename(typed("uvf.drum.n.user", "Grand", "S123")));
    EXPECT_EQ("Kit.vce", toFilename(typed("uvf.drum.n.preset", "Kit")));
    EXPECT_EQ("Lead.vce", toFilename(typed("uvf.legacy.y.preset", "Lead")));
    EXPECT_EQ("Intro.sty", toFilename(typed("sty", "Intro")));
    EXPECT_EQ("Notes", toFilename(typed("", "Notes")));
}

TEST(ContentTraits, PrimaryType)
{
    EXPECT_EQ("uvf", toPrimaryType(typed("uvf.drum.n.user")));
    EXPECT_EQ("sty", toPrimaryType(typed("sty")));
    EXPECT_EQ("", toPrimaryType(typed("")));
}

TEST(ContentTraits, ExtensionsAppendInListOrder)
{
    std::vector<std::string> list{"kept"};
    get(ContentId::STYLE).extension(list);
    EXPECT_EQ((std::vector<std::string>{"kept", "sty", "st2", "sst", "pcs", "pst", "prs", "bcs", "fps"}), list);
    std::vector<std::string> other;
    get(ContentId::CONTENT).extension(other);
    EXPECT_EQ(std::vector<std::string>{"*"}, other);
    std::vector<std::string> none;
    get(ContentId::EMPTY).extension(none);
    EXPECT_TRUE(none.empty());
}

TEST(ContentTraits, NamesIconsAndProperties)
{
    EXPECT_EQ("", get(ContentId::CONTENT).name());
    EXPECT_EQ("", get(ContentId::SLAVE).name());
    EXPECT_EQ("", get(ContentId::EMPTY).name());
    EXPECT_EQ("", get(ContentId::SLAVE).icon());
    EXPECT_EQ("", get(ContentId::EMPTY).icon());
    EXPECT_EQ(get(ContentId::VOICE).name(), get(ContentId::PRESETVOICE).name());
    EXPECT_EQ(get(ContentId::DRUM).name(), get(ContentId::PRESETDRUM).name());
    EXPECT_NE(get(ContentId::DRUM).icon(), get(ContentId::PRESETDRUM).icon());
    EXPECT_EQ(":/UI/Contents/Contents_Style.png", get(ContentId::STYLE).icon());
    EXPECT_FALSE(get(ContentId::SLAVE).isInstallable());
    EXPECT_TRUE(get(ContentId::WAVE).isEditable());
    EXPECT_TRUE(get(ContentId::PRESETDRUM).isVsf());
    EXPECT_FALSE(get(ContentId::EMPTY).isInstallable());
}

TEST(ContentTraits, KeywordsRoundTrip)
{
    Unofficial::VoiceKeywords keywords;
    keywords.voiceType = 3;
    keywords.preset = true;
    EXPECT_EQ("uvf.drum.n.preset", keywords.encode());
    const auto back = Unofficial::VoiceKeywords::decode("uvf.drum.y.preset.extra");
    EXPECT_EQ("uvf", back.format);
    EXPECT_EQ(3, back.voiceType);
    EXPECT_TRUE(back.flag);
    EXPECT_TRUE(back.preset);
    EXPECT_EQ("unknown", Unofficial::toVoiceTypeText(13));
    EXPECT_EQ(13, Unofficial::fromVoiceTypeText(""));
    EXPECT_TRUE(Unofficial::isSas(typed("SAS")));
}

TEST(StrICmp, IsAnEqualityIgnoringCase)
{
    EXPECT_TRUE(Utility::StrICmp()("Ppf", "pPF"));
    EXPECT_TRUE(Utility::StrICmp()("az-AZ09", "AZ-az09"));
    EXPECT_FALSE(Utility::StrICmp()("ppf", "ppff"));
    // Only ASCII letters fold: bytes of other letters compare as they are
    // (e-acute and E-acute in Latin-1), whatever the process locale.
    EXPECT_FALSE(Utility::StrICmp()("\xE9", "\xC9"));
    EXPECT_FALSE(Utility::StrICmp()("@[`{", "`{@["));
}

TEST(Split, PiecesFollowTheDelimiterRules)
{
    std::vector<std::string> pieces;
    Utility::split("a::b:", ':', std::back_inserter(pieces));
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), pieces);
    pieces.clear();
    Utility::split("", ':', std::back_inserter(pieces));
    EXPECT_TRUE(pieces.empty());
}

TEST(FromFile, KeepsTheTagOfOtherContentAndWritesRepeatably)
{
    std::istringstream in("style bytes");
    const FromFile file(in, typed("sty", "Intro"));
    EXPECT_EQ("sty", file.tag().type);
    EXPECT_EQ(ContentId::STYLE, file.lookup());
    for (int round = 0; round < 2; ++round) {
        std::ostringstream out;
        file(out);
        EXPECT_EQ("style bytes", out.str());
    }
}

class KeywordReader : public IVoiceContentReader {
public:
    bool keywords(std::istream &content, const std::string &, std::string *keywords) const override
    {
        std::string text((std::istreambuf_iterator<char>(content)), std::istreambuf_iterator<char>());
        if (text != "<drum/>")
            return false;
        *keywords = "uvf.drum.n.user";
        return true;
    }
};

TEST(FromFile, VoiceFilesTakeTheKeywordsReadFromThem)
{
    setVoiceContentReader(std::make_shared<KeywordReader>());
    std::istringstream drum("<drum/>");
    const FromFile voice(drum, typed("uvf", "Kit"));
    EXPECT_EQ("uvf.drum.n.user", voice.tag().type);
    EXPECT_EQ(ContentId::DRUM, voice.lookup());

    std::istringstream garbage("not a voice");
    const FromFile refused(garbage, typed("uvf", "Bad"));
    EXPECT_FALSE(static_cast<bool>(refused.tag()));
    EXPECT_EQ(ContentId::SLAVE, refused.lookup());
    std::ostringstream out;
    refused(out);
    EXPECT_TRUE(out.bad());
    EXPECT_EQ("", out.str());
    setVoiceContentReader(nullptr);
}

TEST(FromFile, UntitledTagTakesNothing)
{
    std::istringstream in("bytes");
    const FromFile file(in, typed("sty", ""));
    std::ostringstream out;
    file(out);
    EXPECT_TRUE(out.bad());
    EXPECT_THROW(FromFile(FromFile::Writer(), typed("sty")), std::bad_function_call);
}

TEST(FromFile, WriterFunctionProducesTheContent)
{
    const FromFile file([](std::ostream &out) -> std::ostream & { return out << "made"; }, typed("txt", "N"));
    std::ostringstream out;
    file(out);
    EXPECT_EQ("made", out.str());
}

} // namespace

#include <QTemporaryDir>

#include <fstream>

namespace {

TEST(FromFile, TakesAFileWithItsNameParts)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/Intro.S001.sty";
    std::ofstream(path, std::ios::binary) << "style";
    const FromFile file{Application::IO::BasicPath<char>(path)};
    EXPECT_EQ("Intro", file.tag().title);
    EXPECT_EQ("S001", file.tag().icon);
    EXPECT_EQ("sty", file.tag().type);
    EXPECT_EQ(19u, file.tag().modified.size());
    std::ostringstream out;
    file(out);
    EXPECT_EQ("style", out.str());

    const FromFile missing{Application::IO::BasicPath<char>(dir.path().toStdString() + "/none.sty")};
    EXPECT_FALSE(static_cast<bool>(missing.tag()));
}

} // namespace

namespace {

class SizedItem : public Database::IBlob, public Database::Relation::Childless {
public:
    explicit SizedItem(const std::string *bytes) : bytes_(bytes) {}
    Database::KeyType key() const override { return "p/i"; }
    Database::IRelation &ownership() const override { return const_cast<SizedItem &>(*this); }
    std::shared_ptr<std::istream> reader() const override
    {
        return bytes_ ? std::make_shared<std::istringstream>(*bytes_) : nullptr;
    }

private:
    const std::string *bytes_;
};

TEST(ContentTraits, SizeIsTheLengthOfTheItemsContent)
{
    const std::string bytes(1234, 'x');
    EXPECT_EQ(1234, get(ContentId::STYLE).size(SizedItem(&bytes)));
    EXPECT_EQ(0, get(ContentId::STYLE).size(SizedItem(nullptr)));
    EXPECT_EQ(ContentId::SLAVE, lookup(SizedItem(&bytes)));
}

} // namespace
