// A small bank imported as a new pack through the program itself stores the
// same bytes as the import always has: the digest of every stored voice and
// wave file is compared with the digests of that import taken before any
// change of its stages (names aside: items are stored under new keys).

#include "support/ProgramScript.h"
#include "support/SineBank.h"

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
};

TEST_F(ImportDigest, ASmallBankStoresTheBytesItAlwaysHas)
{
    const QString path = dir.filePath(QStringLiteral("DigestBank.sf2"));
    ConsoleTest::sineBank("Digest Bank", 3).write(path.toStdString());
    int status = -1;
    const QStringList printed = runScript("root-import-pack " + path.toUtf8() + "\nexit\n", 120000, &status);
    ASSERT_EQ(status, 0) << printed.join('\n').toStdString();
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.last().startsWith(QStringLiteral("done:root-import-pack DigestBank voices=3 ")))
        << printed.join('\n').toStdString();
    // Three voices and their three waves, as stored by the import of the
    // head these figures were taken at.
    const std::vector<std::string> digests = {
        "326fd652953c3f0fe5032c42b9771d393909a788", "775b4f4c8baad18d95c9b0cc0759eed9c22bfc8d",
        "8b306cce487f8a7daf32a698ceb2f5472e2804e5", "9278647dc94eae678354ccc911a5a1ae2b3e1a58",
        "d43fdb4bfaeef70a3642b89f9e9dd90e0c63f543", "fe43e2fcb784a4af0b967e9d8baa0317fb8c1881"};
    EXPECT_EQ(storedDigests(), digests);
}

} // namespace
