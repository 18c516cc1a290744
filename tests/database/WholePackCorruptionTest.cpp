// A pack file written from the library, damaged in fixed ways and attached as
// a whole pack: each attach either fails with the documented errors and
// leaves the library as it was, or gives a pack whose every item reads
// within the file's bytes, in place and again after the library reopens.

#include "StoreFixture.h"

#include "foundation/io/PackParser.h"
#include "database/WholePack.h"
#include "PackFileWriter.h"

#include <QDir>

#include <random>
#include <sstream>

using namespace Database;
using namespace DatabaseTest;
using Archive = WholePack<Application::IO::PackParser>;

namespace {

std::uint32_t readU32(const std::string &bytes, std::size_t at)
{
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

void writeU32(std::string &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

struct Mutation {
    std::string name;
    std::string bytes;
    // Damage that the attach must notice.
    bool mustRefuse = false;
};

class WholePackCorruption : public StoreFixture<PacksStorage> {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        source = newPack("Source")->key();
        ASSERT_NE(nullptr, put(source, Tag("Intro", "sty", "", ""), "style bytes"));
        ASSERT_NE(nullptr, put(source, Tag("Song", "mid", "", ""), std::string("MThd\0\0\0\6", 8)));
        ASSERT_NE(nullptr, put(source, Tag("Text", "txt", "", ""), std::string(300, 't')));
        std::ostringstream out;
        ASSERT_TRUE(writePackFile(*store, source, out));
        valid = out.str();
    }

    // Cuts, length fields of every top-level chunk changed, a chunk repeated,
    // and a few bytes overwritten with a fixed seed.
    std::vector<Mutation> mutations() const
    {
        std::vector<Mutation> out;
        // A cut behind a chunk's body or in its padding leaves a shorter
        // pack file; any other cut is damage.
        std::vector<bool> clean(valid.size() + 1, false);
        for (std::size_t at = 0; at + 8 <= valid.size();) {
            const std::size_t bodyEnd = at + 8 + readU32(valid, at + 4);
            const std::size_t next = std::min(valid.size(), (bodyEnd + 3) / 4 * 4);
            for (std::size_t n = bodyEnd; n <= next; ++n)
                clean[n] = true;
            at = next;
        }
        for (std::size_t n = 0; n < valid.size(); n += 23)
            out.push_back({"cut at " + std::to_string(n), valid.substr(0, n), !clean[n]});
        for (std::size_t at = 0; at + 8 <= valid.size();) {
            const std::uint32_t declared = readU32(valid, at + 4);
            const std::string where = std::to_string(at);
            if (at > 0)
                out.push_back({"cut inside header @" + where, valid.substr(0, at + 3), true});
            for (std::uint32_t value : {0u, declared + 4, 0xFFFFFFFFu, 0x80000000u}) {
                std::string bytes = valid;
                writeU32(bytes, at + 4, value);
                out.push_back({"length " + std::to_string(value) + " @" + where, bytes, value >= 0x80000000u});
            }
            const std::size_t next = std::min(valid.size(), (at + 8 + declared + 3) / 4 * 4);
            std::string repeated = valid;
            repeated.insert(next, valid.substr(at, next - at));
            out.push_back({"repeated @" + where, repeated, false});
            at = next;
        }
        std::mt19937 random(1216u);
        for (int n = 0; n < 12; ++n) {
            std::string bytes = valid;
            for (int k = 0; k < 2; ++k) {
                const std::size_t at = random() % bytes.size();
                bytes[at] = static_cast<char>(random() & 0xFF);
            }
            out.push_back({"random " + std::to_string(n), bytes, false});
        }
        return out;
    }

    KeyType source;
    std::string valid;
};

TEST_F(WholePackCorruption, DamagedFilesAreRefusedOrReadWithinTheirBytes)
{
    const std::vector<std::string> outside = listFolder(dir.path().toStdString());
    int attached = 0;
    int refused = 0;
    for (const Mutation &mutation : mutations()) {
        SCOPED_TRACE(mutation.name);
        const std::vector<std::string> before = listFolder(root);
        std::shared_ptr<IPack> archive;
        try {
            archive = Archive::import(*store, Tag("Damaged", "cpf", "", ""),
                                      std::make_shared<std::istringstream>(mutation.bytes));
        } catch (const Detail::WholePack::Exception &error) {
            EXPECT_NE(0, error.code());
        } catch (const std::runtime_error &) {
            // "IStorage.Insert" or "Manipulator.Import": also a refusal.
        } catch (...) {
            ADD_FAILURE() << "unexpected exception";
        }
        if (!archive) {
            EXPECT_EQ(before, listFolder(root));
            ++refused;
            continue;
        }
        ++attached;
        EXPECT_FALSE(mutation.mustRefuse) << "damaged file attached";
        const KeyType key = archive->key();
        for (int pass = 0; pass < 2; ++pass) {
            const auto pack = store->query(key);
            ASSERT_NE(nullptr, pack);
            std::vector<KeyType> keys;
            pack->ownership().childs(&keys);
            EXPECT_LE(keys.size(), mutation.bytes.size() / 8);
            for (const KeyType &child : keys) {
                const auto item = store->query(child);
                if (!item)
                    continue;
                if (const auto in = item->reader()) {
                    EXPECT_LE(readAll(in).size(), mutation.bytes.size()) << child;
                }
            }
            open();
        }
        store->erase(key);
        store->commit();
        EXPECT_EQ(before, listFolder(root));
    }
    // Harmless damage (a repeated entry, a changed text byte) attaches.
    EXPECT_GT(attached, 0);
    EXPECT_GT(refused, 0);
    // Nothing was written beside the library.
    EXPECT_EQ(outside, listFolder(dir.path().toStdString()));
}

} // namespace
