// The item chunk of installation files in both text forms, and the blob
// matcher's answers for the names pack files and voice files use.
#include "PackFileSupport.h"

#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "application/pack-file/ItemChunk.h"
#include "application/pack-keys/BlobMatcher.h"
#include "foundation/MessageCapture.h"

#include <QTextCodec>

using namespace Application;
using PackFileTest::Library;

namespace {

struct Sub {
    std::string id;
    std::string body;
};

// The identifiers and bodies inside an item chunk; its length checked
// against what its body writes (the padding behind the last sub-chunk aside).
std::vector<Sub> open(const IO::Chunk &blob)
{
    EXPECT_EQ(IO::Chunk::toText(blob.identifier), "BLOB");
    std::ostringstream body;
    if (blob.body)
        blob.body(body);
    EXPECT_EQ((body.str().size() + 3) / 4, (blob.length + 3) / 4);
    EXPECT_GE(body.str().size(), blob.length);
    std::istringstream in(body.str());
    IO::ChunkReader reader(in, IO::Aligner{4});
    IO::ChunkContainer chunks;
    reader.setup()(chunks);
    std::vector<Sub> out;
    for (const IO::Chunk &chunk : chunks) {
        std::ostringstream sub;
        chunk.body(sub);
        out.push_back({IO::Chunk::toText(chunk.identifier), sub.str()});
    }
    return out;
}

std::string packFileItemChunkBytesOf(const QString &text, const char *codec)
{
    const QByteArray encoded = QTextCodec::codecForName(codec)->fromUnicode(text);
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

class ItemChunk : public ::testing::Test {
protected:
    std::shared_ptr<Database::IBlob> item(const std::string &title, const std::string &type, const std::string &icon,
                                          const std::string &bytes)
    {
        const std::string key = library.item(pack, title.empty() ? "untitled" : title, type, bytes);
        const auto blob = library.packs->query(key);
        Database::Tag tag = library.tag(*library.packs, key);
        tag.title = title;
        tag.icon = icon;
        blob->setTag(tag);
        return blob;
    }

    Library library;
    std::string pack = library.pack("P");
};

} // namespace

TEST_F(ItemChunk, EntriesInTheTextFormOfTheInstrument)
{
    const QString japanese = QString::fromUtf8("ピアノ*?/:<>\"\\|");
    struct Case {
        const char *name;
        int charCode;
        std::string title;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"UTF-8 form", 1, "Café", "Café"},
        {"Windows-1252 when it fits", 0, "Café", packFileItemChunkBytesOf(QString::fromUtf8("Café"), "Windows-1252")},
        {"Shift-JIS otherwise, hostile characters replaced", 0, japanese.toStdString(),
         packFileItemChunkBytesOf(QString::fromUtf8("ピアノ_________"), "Shift-JIS")},
        {"UTF-8 keeps them", 1, japanese.toStdString(), japanese.toStdString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IO::Chunk chunk;
        PackFile::toBlob(c.charCode, item(c.title, "sty", "A001", "body"), chunk);
        const auto subs = open(chunk);
        ASSERT_EQ(subs.size(), 4u);
        EXPECT_EQ(subs[0].id, "ETIT");
        EXPECT_EQ(subs[0].body, c.expected);
        EXPECT_EQ(subs[1].body, "sty");
        EXPECT_EQ(subs[2].id, "EICO");
        EXPECT_EQ(subs[2].body, "A001");
        EXPECT_EQ(subs[3].id, "FBIN");
        EXPECT_EQ(subs[3].body, "body");
    }
}

TEST_F(ItemChunk, TheModelChoosesTheTextForm)
{
    // The Arvena's file system takes UTF-8; the Corvik5's takes the
    // Windows code pages.
    struct Case {
        const char *model;
        std::string expected;
    };
    for (const Case &c : {Case{"Arvena", "Café"}, Case{"CORVIK5", packFileItemChunkBytesOf(QString::fromUtf8("Café"), "Windows-1252")}}) {
        Target::Spec spec;
        spec.model = c.model;
        IO::ChunkContainer entries;
        PackFile::toEntry(spec, "Café", "P/picture-key", "sty", entries);
        ASSERT_EQ(entries.size(), 2u) << c.model;
        std::ostringstream title;
        entries[0].body(title);
        EXPECT_EQ(title.str(), c.expected) << c.model;
    }
}

TEST_F(ItemChunk, WhatTheChunkLeavesOut)
{
    for (int charCode : {0, 1}) {
        SCOPED_TRACE(charCode);
        IO::Chunk untitled;
        const auto untitledSubs = open(PackFile::toBlob(charCode, item("", "sty", "A001", "x"), untitled));
        ASSERT_EQ(untitledSubs.size(), 1u) << "no entries without a title, whatever type and icon hold";
        EXPECT_EQ(untitledSubs[0].id, "FBIN");

        IO::Chunk picture;
        const auto pictureSubs = open(PackFile::toBlob(charCode, item("T", "sty", "P/some-picture-key", "x"), picture));
        ASSERT_EQ(pictureSubs.size(), 3u);
        EXPECT_EQ(pictureSubs[1].id, "EEXT") << "a picture is never an icon id";

        IO::Chunk missing;
        PackFile::toBlob(charCode, nullptr, missing);
        EXPECT_EQ(IO::Chunk::toText(missing.identifier), "BLOB");
        EXPECT_EQ(missing.length, 0u);
    }
}

TEST_F(ItemChunk, ABodyThatComesOutShortFailsTheStream)
{
    const auto blob = item("T", "sty", "", "0123456789");
    IO::Chunk chunk;
    PackFile::toBlob(1, blob, chunk);
    *blob->writer() << "0123";
    std::ostringstream out;
    IO::ChunkWriter(out, IO::Aligner{4})(chunk);
    EXPECT_TRUE(out.bad());
}

// The matcher's answers for the names pack files and voice files use.
TEST(BlobMatcherNames, FindsByKeyOriginTitleAndFileName)
{
    ApplicationTest::WavTestCodec codec;
    Library library;
    const std::string pack = library.pack("P");
    const std::string first = library.item(pack, "Pad", "sty", "1");
    const std::string second = library.item(pack, "Pad", "sty", "2");
    const std::string voice = library.item(pack, "Lead", "uvf", "v");
    const std::string sameName = library.item(pack, "Plain", "", "p");
    const std::string untitled = library.item(pack, "Gone", "txt", "u");
    Database::Tag tag = library.tag(*library.packs, untitled);
    tag.title.clear();
    library.packs->query(untitled)->setTag(tag);

    PackFile::BlobMatcher<PackFile::PacksKey> matcher(PackFile::PacksKey(pack), *library.packs,
                                                      library.packs->query(pack));
    matcher.push_back(*library.packs->query(first), "origin-of-first");
    struct Case {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases{
        {PackFile::PacksKey::toPublic(second), PackFile::PacksKey::toPublic(second)},
        {"origin-of-first", PackFile::PacksKey::toPublic(first)},
        {"Pad", PackFile::PacksKey::toPublic(first)},  // recorded last
        {"Lead", PackFile::PacksKey::toPublic(voice)},
        {"Lead.vce", PackFile::PacksKey::toPublic(voice)},
        {"Plain", PackFile::PacksKey::toPublic(sameName)},
        {PackFile::PacksKey::toPublic(untitled), ""},
        {"Gone", ""},
        {"nothing", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matcher.find(c.name), c.expected) << c.name;

    PackFile::BlobMatcher<PackFile::PacksKey> none(PackFile::PacksKey(pack), *library.packs, nullptr);
    EXPECT_EQ(none.find("Pad"), "");

    // User waves: a channel the wave has is answered as it is asked; a stereo
    // wave found by title gives its first channel, with a warning.
    const std::string stereo = library.wave("Kick", 2);
    PackFile::BlobMatcher<PackFile::WavesKey> waves(PackFile::WavesKey(*library.waves), *library.waves,
                                                    library.waves->query(""));
    EXPECT_EQ(waves.find(stereo + "/1"), stereo + "/1");
    TestSupport::MessageCapture capture;
    EXPECT_EQ(waves.find("Kick"), stereo + "/0");
    bool warned = false;
    for (const auto &m : capture.messages())
        warned = warned || m.text.contains(QStringLiteral("lost stereo channel"));
    EXPECT_TRUE(warned);
}

// Whether a key is a pack's own key of a name is told as making that key
// tells it.
TEST(PackFileKeys, AKeyIsTheNamesWhereMakingItGivesIt)
{
    const std::vector<std::string> prefixes{"", "pack", "pack/", "/", "{a}", "a/b"};
    const std::vector<std::string> names{"", "x", "Kick", "x/y", "/x", "packx", "b/x"};
    std::vector<std::string> keys{"", "/", "//x", "packx", "pack//x", "PACK/x"};
    for (const std::string &prefix : prefixes)
        for (const std::string &name : names)
            keys.push_back(PackFile::PacksKey(prefix).toPrivate(name));
    for (const std::string &prefix : prefixes)
        for (const std::string &name : names)
            for (const std::string &key : keys) {
                const PackFile::PacksKey mapper(prefix);
                EXPECT_EQ(mapper.isPrivateOf(key, name), key == mapper.toPrivate(name))
                    << prefix << " | " << name << " | " << key;
            }
}
