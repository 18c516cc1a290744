// The id generator: its sequence, seeds, arithmetic across the range, byte
// order and the device it seeds from.
#include "foundation/io/XPIDProvider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using Application::IO::XPIDProvider;

constexpr std::uint32_t kModulus = 2147483647u;

// The generator's step in plain 64-bit arithmetic, to check Schrage's method.
std::uint32_t reference(std::uint32_t state)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(state) * 48271u % kModulus);
}

TEST(XPIDProvider, FromStateOneTheSequenceIsMinstd)
{
    XPIDProvider::seed(1);
    EXPECT_EQ(48271u, XPIDProvider::generate());
    EXPECT_EQ(static_cast<std::uint32_t>(48271ull * 48271ull % kModulus), XPIDProvider::generate());
}

TEST(XPIDProvider, SeedsOfZeroAndTheModulusGiveStateOne)
{
    for (const std::uint32_t value : {0u, kModulus, 2u * kModulus}) {
        XPIDProvider::seed(value);
        EXPECT_EQ(48271u, XPIDProvider::generate()) << value;
    }
    // Any other value is reduced modulo 2^31 - 1.
    XPIDProvider::seed(0xFFFFFFFFu);
    EXPECT_EQ(reference(0xFFFFFFFFu % kModulus), XPIDProvider::generate());
}

TEST(XPIDProvider, StepMatchesWideArithmeticAcrossTheRange)
{
    const std::uint32_t states[] = {1u, 2u, 3399u, 44487u, 44488u, 44489u, 48271u, 65535u, 1u << 30,
                                    kModulus - 48271u, kModulus - 2u, kModulus - 1u};
    for (const std::uint32_t s : states) {
        const std::uint32_t n = XPIDProvider::next(s);
        EXPECT_EQ(reference(s), n) << s;
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, kModulus - 1u);
    }
    // A state that is out of range is brought back in, never to 0.
    EXPECT_EQ(48271u, XPIDProvider::next(0));
    EXPECT_EQ(48271u, XPIDProvider::next(kModulus));
}

TEST(XPIDProvider, SerializeWritesMostSignificantByteFirst)
{
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x00, 0xBC, 0x8F}), XPIDProvider::serialize(48271));
    EXPECT_EQ((std::vector<std::uint8_t>{0x7F, 0xFF, 0xFF, 0xFE}), XPIDProvider::serialize(kModulus - 1u));
    EXPECT_EQ((std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78}), XPIDProvider::serialize(0x12345678u));
}

TEST(XPIDProvider, SeedValueReadsFourBytesOfTheDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("random"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const char bytes[] = {'\x01', '\x02', '\x03', '\x04', '\x05'};
    file.write(bytes, sizeof bytes);
    file.close();
    std::uint32_t expected = 0;
    std::copy(bytes, bytes + 4, reinterpret_cast<char *>(&expected));
    EXPECT_EQ(expected, XPIDProvider::seedValue(path.toLocal8Bit().constData()));
}

// Without the device the seed still comes from somewhere, and the generator
// stays in range whatever that value is.
TEST(XPIDProvider, MissingOrShortDeviceFallsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shortPath = QDir(dir.path()).filePath(QStringLiteral("short"));
    QFile file(shortPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02", 2);
    file.close();

    const QByteArray missing = QDir(dir.path()).filePath(QStringLiteral("no-device")).toLocal8Bit();
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < 4; ++i) {
        seeds.push_back(XPIDProvider::seedValue(missing.constData()));
        seeds.push_back(XPIDProvider::seedValue(shortPath.toLocal8Bit().constData()));
        seeds.push_back(XPIDProvider::seedValue(nullptr));
    }
    // Not one constant: eight fall-back draws agreeing would mean no source.
    EXPECT_GT(std::set<std::uint32_t>(seeds.begin(), seeds.end()).size(), 1u);
    for (const std::uint32_t s : seeds) {
        XPIDProvider::seed(s);
        const std::uint32_t n = XPIDProvider::generate();
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, kModulus - 1u);
    }
}

// Callers on several threads each get their own step of one sequence.
TEST(XPIDProvider, ConcurrentCallsNeverShareANumber)
{
    XPIDProvider::seed(12345);
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    std::vector<std::vector<std::uint32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kEach; ++i)
                drawn[t].push_back(XPIDProvider::generate());
        });
    for (auto &thread : threads)
        thread.join();

    std::vector<std::uint32_t> all;
    for (const auto &d : drawn)
        all.insert(all.end(), d.begin(), d.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));

    // Together they are exactly the next kThreads * kEach numbers.
    std::vector<std::uint32_t> expected;
    std::uint32_t state = 12345;
    for (int i = 0; i < kThreads * kEach; ++i)
        expected.push_back(state = reference(state));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, all);
}

} // namespace
