// The head of a chunk as the hand-made pack file layouts write it: the
// identifier and a 32-bit big-endian length, or nothing at all when the
// length cannot be said in 32 bits.
#include "foundation/io/ChunkHead.h"

#include <gtest/gtest.h>

namespace {

namespace ChunkHead = Application::IO::ChunkHead;

TEST(ChunkHead, WritesEveryLengthOf32BitsAndRefusesTheRestWritingNothing)
{
    struct Case {
        const char *id;
        qint64 length;
        const char *bytes; // nullptr: refused
    };
    const Case cases[] = {
        {"BLOB", 0, "BLOB\x00\x00\x00\x00"},
        {"FBIN", 0x01020304, "FBIN\x01\x02\x03\x04"},
        {"BLOB", 0xFFFFFFFFll, "BLOB\xFF\xFF\xFF\xFF"},
        {"BLOB", 0x100000000ll, nullptr},
        {"BLOB", 0x1FFFFFFFFll, nullptr},
        {"BLOB", -1, nullptr},
        {"BLO", 4, nullptr},
        {"BLOBS", 4, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.length));
        QByteArray out("before");
        const bool written = ChunkHead::append(out, c.id, c.length);
        EXPECT_EQ(written, c.bytes != nullptr);
        const QByteArray expected = QByteArray("before") + (c.bytes ? QByteArray(c.bytes, ChunkHead::kSize) : "");
        EXPECT_EQ(out.toHex().toStdString(), expected.toHex().toStdString());
        if (written) {
            EXPECT_EQ(qint64(ChunkHead::length(out.constData() + 6)), c.length) << "read back";
        }
    }
}

TEST(ChunkHead, HeadsStandOnFourByteBoundaries)
{
    const std::pair<qint64, qint64> cases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {0xFFFFFFFDll, 0x100000000ll}};
    for (const auto &c : cases)
        EXPECT_EQ(ChunkHead::aligned(c.first), c.second) << c.first;
}

} // namespace
