// A small bank imported as a new pack through the program itself stores the
// same bytes as the import always has: the digest of every stored voice and
// wave file is compared with the digests of that import taken before any
// change of its stages (names aside: items are stored under new keys). One
// bank of three mono presets, and one that meets more of the conversion: a
// split voice whose upper half is cut by an offset, a stereo pair, drum kits,
// a layered zone and two presets whose cleaned names and program numbers
// meet.

#include "support/ProgramScript.h"
#include "support/SineBank.h"
#include "importers/support/BankWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ConsoleTest::ProgramScript;

class ImportDigest : public ProgramScript {
protected:
    // The SHA-1 of every item file in the packs' folders (the records that
    // start with "." are the store's own), sorted.
    std::vector<std::string> storedDigests() const
    {
        std::vector<std::string> digests;
        const QDir packs(QDir(profile()).filePath(QStringLiteral("Packs")));
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(packs.filePath(pack));
            for (const QString &name : folder.entryList(QDir::Files)) {
                QFile file(folder.filePath(name));
                EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
                digests.push_back(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().toStdString());
            }
        }
        std::sort(digests.begin(), digests.end());
        return digests;
    }

    // The bank written as `name`.sf2 and imported as a new pack by the
    // program; the last line it printed (empty when it did not end well).
    QString importBank(const ImportersTest::Bank &bank, const QString &name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".sf2"));
        bank.write(path.toStdString());
        int status = -1;
        const QStringList printed = runScript("root-import-pack " + path.toUtf8() + "\nexit\n", 120000, &status);
        EXPECT_EQ(status, 0) << printed.join('\n').toStdString();
        return status == 0 && !printed.isEmpty() ? printed.last() : QString();
    }
};

TEST_F(ImportDigest, ASmallBankStoresTheBytesItAlwaysHas)
{
    const QString last = importBank(ConsoleTest::sineBank("Digest Bank", 3), QStringLiteral("DigestBank"));
    EXPECT_TRUE(last.startsWith(QStringLiteral("done:root-import-pack DigestBank voices=3 "))) << last.toStdString();
    // Three voices and their three waves, as stored by the import of the
    // head these figures were taken at.
    const std::vector<std::string> digests = {
        "326fd652953c3f0fe5032c42b9771d393909a788", "775b4f4c8baad18d95c9b0cc0759eed9c22bfc8d",
        "8b306cce487f8a7daf32a698ceb2f5472e2804e5", "9278647dc94eae678354ccc911a5a1ae2b3e1a58",
        "d43fdb4bfaeef70a3642b89f9e9dd90e0c63f543", "fe43e2fcb784a4af0b967e9d8baa0317fb8c1881"};
    EXPECT_EQ(storedDigests(), digests);
}

// The richer bank: waves shared, cut, paired and keyed as drums.
ImportersTest::Bank mixedBank()
{
    using ImportersTest::range;
    using ImportersTest::Zone;
    ImportersTest::Bank b;
    b.name = "Mixed Bank";
    b.addMixedParts(22050);
    b.presets.push_back({"Grand", 0, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"Strings", 48, 0, {Zone{{{41, 1}}}, Zone{{range(44, 1, 60), {0, 7}, {41, 0}}}}});
    b.presets.push_back({"A/B", 5, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"A:B", 5, 1, {Zone{{{41, 1}}}}});
    b.presets.push_back({"Standard Kit", 0, 128, {Zone{{{41, 2}}}}});
    b.presets.push_back({"Room Kit", 8, 128, {Zone{{{41, 2}}}}});
    return b;
}

TEST_F(ImportDigest, AMixedBankStoresTheBytesItAlwaysHas)
{
    EXPECT_EQ(importBank(mixedBank(), QStringLiteral("MixedBank")),
              QStringLiteral("done:root-import-pack MixedBank voices=6 skipped=0 zones=42/42"));
    // Six voices and six waves (some cut from others by offsets), as stored
    // at the same head.
    const std::vector<std::string> digests = {
        "444c882f259056ea5c5c12774b0e896bb522d1a4", "448adcbdcbbb0ca0faca1d8ca037efaf04336aee",
        "4ae1bac0982716a7e3b3ea1be780213d920629d2", "50532f55ee0738e5be82fc39114121979e39cae8",
        "5a765d67f40e32bad8f46b321cabab8aa109c4ea", "5d7fde451b7da40247db0c5c5b18b11c139afa30",
        "a315a4450fd58446d1f3e3cf48d198706164fb6a", "b53b646ba54d4ec5ee188e958a319917a8f28950",
        "b754d5b9ead4d51e9ed95fd4b5f20d7330ca44e0", "c7a2793cdf24b004adea307e7e5cccf4936e7f6d",
        "e182a4368235cc5dcb7c85769b13f9e4fe2a9163", "e45380d75679c8bab2cf1f793fa443b5171d5d93"};
    EXPECT_EQ(storedDigests(), digests);
}

} // namespace

// A voice the relinking leaves as it is (it plays no wave: its one zone
// names a sample beyond the sample data) is stored with the converter's
// bytes, beside a voice that plays one; the same bytes as at that head.
TEST_F(ImportDigest, AVoiceThatPlaysNoWaveStoresTheBytesItAlwaysHas)
{
    ImportersTest::Bank bank = ConsoleTest::sineBank("Silent Bank", 2);
    bank.samples[1].start = 5000;
    bank.samples[1].end = 5150;
    EXPECT_EQ(importBank(bank, QStringLiteral("SilentBank")),
              QStringLiteral("done:root-import-pack SilentBank voices=2 skipped=0 zones=1/2"));
    const std::vector<std::string> digests = {"326fd652953c3f0fe5032c42b9771d393909a788",
                                              "5a483c73a98abb6238833d7b73fc2f8088222d7e",
                                              "fe43e2fcb784a4af0b967e9d8baa0317fb8c1881"};
    EXPECT_EQ(storedDigests(), digests);
}
