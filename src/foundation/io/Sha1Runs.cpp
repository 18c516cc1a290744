#include "Sha1Runs.h"

#include "FileSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define OMBREL_SHA1_PAIRED 1
#endif

namespace Application {
namespace IO {

namespace {

constexpr std::uint32_t kInitial[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

void putDigest(const std::uint32_t state[5], std::array<std::uint8_t, 20> &digest)
{
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = std::uint8_t(state[i] >> 24);
        digest[4 * i + 1] = std::uint8_t(state[i] >> 16);
        digest[4 * i + 2] = std::uint8_t(state[i] >> 8);
        digest[4 * i + 3] = std::uint8_t(state[i]);
    }
}

#ifdef OMBREL_SHA1_PAIRED

// `count` blocks of each of N runs side by side: run l's state st[l], its
// blocks from p[l] on. The rounds of the runs are interleaved so that each
// run's chain waits while the others' go on.
template <int N>
__attribute__((target("sha,sse4.1,ssse3"))) void blocks(std::uint32_t (*st)[5], const std::uint8_t *const *p,
                                                        std::size_t count)
{
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd[N], e[N];
    for (int l = 0; l < N; ++l) {
        abcd[l] = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(st[l])), 0x1B);
        e[l] = _mm_set_epi32(static_cast<int>(st[l][4]), 0, 0, 0);
    }
    for (std::size_t b = 0; b < count; ++b) {
        // Of each run: its message schedule four words at a time, the state
        // the block started from, the state before the last four rounds,
        // and the next four rounds' words with E.
        __m128i q[N][4], startAbcd[N], startE[N], before[N], words[N];
        for (int l = 0; l < N; ++l) {
            const std::uint8_t *block = p[l] + 64 * b;
            for (int i = 0; i < 4; ++i)
                q[l][i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), order);
            startAbcd[l] = abcd[l];
            startE[l] = e[l];
            words[l] = _mm_add_epi32(e[l], q[l][0]);
            before[l] = abcd[l];
            abcd[l] = _mm_sha1rnds4_epu32(abcd[l], words[l], 0);
        }
        // Rounds 4g to 4g+3 of every run; from g = 4 on, each takes four new
        // words of the schedule from the sixteen before.
#define OMBREL_SHA1_ROUNDS(g, f)                                                                                       \
    for (int l = 0; l < N; ++l) {                                                                                      \
        if ((g) >= 4)                                                                                                  \
            q[l][(g)&3] = _mm_sha1msg2_epu32(                                                                          \
                _mm_xor_si128(_mm_sha1msg1_epu32(q[l][(g)&3], q[l][((g) + 1) & 3]), q[l][((g) + 2) & 3]),              \
                q[l][((g) + 3) & 3]);                                                                                  \
        words[l] = _mm_sha1nexte_epu32(before[l], q[l][(g)&3]);                                                        \
        before[l] = abcd[l];                                                                                           \
        abcd[l] = _mm_sha1rnds4_epu32(abcd[l], words[l], f);                                                           \
    }
        OMBREL_SHA1_ROUNDS(1, 0)
        OMBREL_SHA1_ROUNDS(2, 0)
        OMBREL_SHA1_ROUNDS(3, 0)
        OMBREL_SHA1_ROUNDS(4, 0)
        OMBREL_SHA1_ROUNDS(5, 1)
        OMBREL_SHA1_ROUNDS(6, 1)
        OMBREL_SHA1_ROUNDS(7, 1)
        OMBREL_SHA1_ROUNDS(8, 1)
        OMBREL_SHA1_ROUNDS(9, 1)
        OMBREL_SHA1_ROUNDS(10, 2)
        OMBREL_SHA1_ROUNDS(11, 2)
        OMBREL_SHA1_ROUNDS(12, 2)
        OMBREL_SHA1_ROUNDS(13, 2)
        OMBREL_SHA1_ROUNDS(14, 2)
        OMBREL_SHA1_ROUNDS(15, 3)
        OMBREL_SHA1_ROUNDS(16, 3)
        OMBREL_SHA1_ROUNDS(17, 3)
        OMBREL_SHA1_ROUNDS(18, 3)
        OMBREL_SHA1_ROUNDS(19, 3)
#undef OMBREL_SHA1_ROUNDS
        for (int l = 0; l < N; ++l) {
            e[l] = _mm_sha1nexte_epu32(before[l], startE[l]);
            abcd[l] = _mm_add_epi32(abcd[l], startAbcd[l]);
        }
    }
    for (int l = 0; l < N; ++l) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(st[l]), _mm_shuffle_epi32(abcd[l], 0x1B));
        st[l][4] = static_cast<std::uint32_t>(_mm_extract_epi32(e[l], 3));
    }
}

// One run as its lane takes it: its whole blocks where they lie, then its
// last bytes with the padding and the length, in one or two blocks of the
// lane's own.
struct Lane {
    Sha1Run *run = nullptr;
    std::uint32_t state[5] = {};
    const std::uint8_t *at = nullptr;
    std::size_t left = 0;
    bool padding = false;
    alignas(16) std::uint8_t last[128] = {};

    bool busy() const { return run != nullptr; }

    void start(Sha1Run *next)
    {
        run = next;
        std::copy(kInitial, kInitial + 5, state);
        padding = false;
        at = reinterpret_cast<const std::uint8_t *>(run->data);
        left = run->size / 64;
        if (left == 0)
            pad();
    }

    void pad()
    {
        const std::size_t tail = run->size % 64;
        std::memset(last, 0, sizeof last);
        if (tail > 0)
            std::memcpy(last, run->data + (run->size - tail), tail);
        last[tail] = 0x80;
        const std::size_t blocks = tail < 56 ? 1 : 2;
        const std::uint64_t bits = std::uint64_t(run->size) * 8u;
        for (int i = 0; i < 8; ++i)
            last[64 * blocks - 1 - i] = std::uint8_t(bits >> (8 * i));
        padding = true;
        at = last;
        left = blocks;
    }

    // `blocks` of the current piece were hashed.
    void advance(std::size_t blocks)
    {
        at += 64 * blocks;
        left -= blocks;
        if (left > 0)
            return;
        if (!padding) {
            pad();
            return;
        }
        putDigest(state, run->digest);
        run = nullptr;
    }
};

#endif // OMBREL_SHA1_PAIRED

} // namespace

namespace Detail {

bool hasShaInstructions()
{
#ifdef OMBREL_SHA1_PAIRED
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return false;
        const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
            return false;
        return ssse3 && sse41 && (b & (1u << 29)) != 0;
    }();
    return has;
#else
    return false;
#endif
}

void sha1RunsPaired(Sha1Run *runs, std::size_t count)
{
#ifdef OMBREL_SHA1_PAIRED
    // Each lane is given its runs beforehand, the longest first, each to the
    // lane with fewer blocks so far: what one lane hashes alone once the
    // other has none left is then at most about the shortest run, where
    // taking the runs in their order left a long last run alone.
    std::vector<Sha1Run *> longestFirst(count);
    for (std::size_t i = 0; i < count; ++i)
        longestFirst[i] = &runs[i];
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const Sha1Run *a, const Sha1Run *b) { return a->size > b->size; });
    std::vector<Sha1Run *> queue[2];
    std::size_t blocksOf[2] = {0, 0};
    for (Sha1Run *run : longestFirst) {
        const int l = blocksOf[0] <= blocksOf[1] ? 0 : 1;
        queue[l].push_back(run);
        // Its whole blocks, and one or two with the padding.
        blocksOf[l] += run->size / 64 + 1;
    }
    Lane lanes[2];
    std::size_t next[2] = {0, 0};
    const auto refill = [&](int l) {
        if (!lanes[l].busy() && next[l] < queue[l].size())
            lanes[l].start(queue[l][next[l]++]);
    };
    refill(0);
    refill(1);
    while (lanes[0].busy() || lanes[1].busy()) {
        if (lanes[0].busy() && lanes[1].busy()) {
            const std::size_t both = std::min(lanes[0].left, lanes[1].left);
            std::uint32_t states[2][5];
            std::copy(lanes[0].state, lanes[0].state + 5, states[0]);
            std::copy(lanes[1].state, lanes[1].state + 5, states[1]);
            const std::uint8_t *const from[2] = {lanes[0].at, lanes[1].at};
            blocks<2>(states, from, both);
            std::copy(states[0], states[0] + 5, lanes[0].state);
            std::copy(states[1], states[1] + 5, lanes[1].state);
            lanes[0].advance(both);
            lanes[1].advance(both);
        } else {
            // The last run of the lane with more blocks goes on alone.
            Lane &lane = lanes[0].busy() ? lanes[0] : lanes[1];
            const std::size_t alone = lane.left;
            const std::uint8_t *const from[1] = {lane.at};
            blocks<1>(&lane.state, from, alone);
            lane.advance(alone);
        }
        refill(0);
        refill(1);
    }
#else
    sha1RunsOneByOne(runs, count);
#endif
}

void sha1RunsOneByOne(Sha1Run *runs, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        FileSystem::Hash hash(QCryptographicHash::Sha1);
        hash.addData(runs[i].data, runs[i].size);
        std::string hex;
        hash.toString(hex);
        const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        for (std::size_t b = 0; b < runs[i].digest.size() && 2 * b + 1 < hex.size(); ++b)
            runs[i].digest[b] = std::uint8_t(value(hex[2 * b]) << 4 | value(hex[2 * b + 1]));
    }
}

} // namespace Detail

void sha1Runs(Sha1Run *runs, std::size_t count)
{
    if (Detail::hasShaInstructions())
        Detail::sha1RunsPaired(runs, count);
    else
        Detail::sha1RunsOneByOne(runs, count);
}

std::string toHex(const std::array<std::uint8_t, 20> &digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(40, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}

} // namespace IO
} // namespace Application
