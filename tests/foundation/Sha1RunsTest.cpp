// SHA-1 digests as the library keys content: known digests and every length
// around the block and the padding.
#include "foundation/io/FileSystem.h"
#include "foundation/io/Sha1Runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using Application::IO::FileSystem;
using Application::IO::Sha1Run;

namespace {

using Hasher = std::function<void(Sha1Run *, std::size_t)>;

struct Form {
    const char *name;
    Hasher hash;
    bool runsHere;
};

std::vector<Form> forms()
{
    return {
        {"chosen", Application::IO::sha1Runs, true},
        {"side by side", Application::IO::Detail::sha1RunsPaired, Application::IO::Detail::hasShaInstructions()},
        {"one by one", Application::IO::Detail::sha1RunsOneByOne, true},
    };
}

std::string libraryDigest(const std::string &bytes)
{
    FileSystem::Hash hash(QCryptographicHash::Sha1);
    hash.addData(bytes);
    std::string hex;
    return hash.toString(hex);
}

std::string randomBytes(std::mt19937 &random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Every run's digest as the crypto library gives it, one run at a time.
void expectLibraryDigests(const Form &form, const std::vector<std::string> &texts)
{
    std::vector<Sha1Run> runs(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        runs[i].data = texts[i].data();
        runs[i].size = texts[i].size();
    }
    form.hash(runs.data(), runs.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Application::IO::toHex(runs[i].digest), libraryDigest(texts[i]))
            << form.name << ": run " << i << " of " << texts.size() << ", " << texts[i].size() << " bytes";
}

} // namespace

TEST(Sha1Runs, KnownDigestsInEveryForm)
{
    // The standard's own examples, and the empty run.
    const std::vector<std::pair<std::string, std::string>> known = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Form &form : forms()) {
        if (!form.runsHere)
            continue;
        // No runs at all is nothing to do.
        form.hash(nullptr, 0);
        std::vector<Sha1Run> runs(known.size());
        for (std::size_t i = 0; i < known.size(); ++i) {
            runs[i].data = known[i].first.data();
            runs[i].size = known[i].first.size();
        }
        form.hash(runs.data(), runs.size());
        for (std::size_t i = 0; i < known.size(); ++i)
            EXPECT_EQ(Application::IO::toHex(runs[i].digest), known[i].second) << form.name << ": example " << i;
    }
}

TEST(Sha1Runs, EveryLengthAroundTheBlockAndThePaddingAsTheLibraryHashesIt)
{
    // Lengths on each side of where the padding takes a second block (55,
    // 56) and of whole blocks, alone, paired with a run of another length,
    // and in odd numbers of runs, so that the last run goes on alone.
    std::mt19937 random(7);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 130; ++n)
        lengths.push_back(n);
    for (std::size_t n : {191u, 192u, 193u, 4095u, 4096u, 65536u + 7u, (1u << 20) + 3u})
        lengths.push_back(n);
    std::vector<std::string> texts;
    for (std::size_t n : lengths)
        texts.push_back(randomBytes(random, n));
    for (const Form &form : forms()) {
        if (!form.runsHere) {
            std::cout << form.name << ": this processor has no SHA instructions; that form is not tried here\n";
            continue;
        }
        expectLibraryDigests(form, texts);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            expectLibraryDigests(form, {texts[i]});
            expectLibraryDigests(form, {texts[i], texts[texts.size() - 1 - i]});
        }
        expectLibraryDigests(form, {texts[3], texts[200 % texts.size()], texts[64], texts[0], texts[55]});
        // One to sixteen runs at once, each of another length (37 steps
        // through the table never meet again), so that runs end in every
        // order while others go on.
        for (std::size_t count = 1; count <= 16; ++count) {
            std::vector<std::string> some;
            for (std::size_t i = 0; i < count; ++i)
                some.push_back(texts[(37 * i + count) % texts.size()]);
            expectLibraryDigests(form, some);
        }
    }
}
