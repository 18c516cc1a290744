// The head of a chunk as every writer of the chunked container lays it out:
// the identifier and a 32-bit big-endian length, or nothing at all when the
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

// The head laid out in place, in a block the caller made: its eight bytes
// where it was asked, the bytes around them untouched, or nothing at all;
// the identifier given as its bytes or as its number.
TEST(ChunkHead, PutsEveryLengthOf32BitsInPlaceAndRefusesTheRestWritingNothing)
{
    struct Case {
        const char *what;
        QByteArray idBytes; // the identifier as bytes; empty: as the number
        quint32 idNumber;
        qint64 length;
        const char *bytes; // nullptr: refused
    };
    const Case cases[] = {
        {"bytes, empty body", "BLOB", 0, 0, "BLOB\x00\x00\x00\x00"},
        {"bytes, every byte its own", "FBIN", 0, 0x01020304, "FBIN\x01\x02\x03\x04"},
        {"bytes, the longest body", "EUID", 0, 0xFFFFFFFFll, "EUID\xFF\xFF\xFF\xFF"},
        {"bytes, identifier of any bytes", QByteArray("\x00\xFF\x80\x7F", 4), 0, 9,
         "\x00\xFF\x80\x7F\x00\x00\x00\x09"},
        {"bytes, one past 32 bits", "BLOB", 0, 0x100000000ll, nullptr},
        {"bytes, far past 32 bits", "BLOB", 0, 0x1FFFFFFFFll, nullptr},
        {"bytes, negative", "BLOB", 0, -1, nullptr},
        {"bytes, three of them", "BLO", 0, 4, nullptr},
        {"bytes, five of them", "BLOBS", 0, 4, nullptr},
        {"number, empty body", QByteArray(), 0x424C4F42u, 0, "BLOB\x00\x00\x00\x00"},
        {"number, every byte its own", QByteArray(), 0x4642494Eu, 0x01020304, "FBIN\x01\x02\x03\x04"},
        {"number, the longest body", QByteArray(), 0xFF00807Fu, 0xFFFFFFFFll, "\xFF\x00\x80\x7F\xFF\xFF\xFF\xFF"},
        {"number, one past 32 bits", QByteArray(), 0x424C4F42u, 0x100000000ll, nullptr},
        {"number, negative", QByteArray(), 0x424C4F42u, -1, nullptr},
    };
    const QByteArray before("0123456789abcdefghij");
    const int at = 5; // off the 4-byte boundaries: the caller's place is taken as it is
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray block = before;
        const bool written = c.idBytes.isEmpty() ? ChunkHead::put(block.data() + at, c.idNumber, c.length)
                                                 : ChunkHead::put(block.data() + at, c.idBytes, c.length);
        EXPECT_EQ(written, c.bytes != nullptr);
        QByteArray expected = before;
        if (c.bytes)
            expected.replace(at, int(ChunkHead::kSize), QByteArray(c.bytes, int(ChunkHead::kSize)));
        EXPECT_EQ(block.toHex().toStdString(), expected.toHex().toStdString());
        if (written) {
            EXPECT_EQ(qint64(ChunkHead::length(block.constData() + at)), c.length) << "read back";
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
