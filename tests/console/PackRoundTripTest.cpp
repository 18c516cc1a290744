// A pack written to a pack file from the console comes back into the library
// through the console as it was (beside the original, only its voices' bank
// changes): the program itself runs the scripts on a temporary profile, and
// the two files it writes (before and after the trip) are compared item by
// item.
#include "foundation/core/ContentTraits.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "database/LocalStorage.h"

#include "Wav.h"
#include "support/ProgramScript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ConsoleTest::Chunks;
using ConsoleTest::chunks;

// One item of a pack file: its chunks without the origin key (EUID), which
// names the library it came from.
struct Item {
    Chunks chunks;
    std::string field(const std::string &id) const
    {
        for (const auto &chunk : chunks)
            if (chunk.first == id)
                return chunk.second;
        return "<none>";
    }
};

// The items of a pack file, in file order.
std::vector<Item> itemsOf(const QString &path)
{
    std::vector<Item> items;
    std::ifstream file(path.toStdString(), std::ios::binary);
    EXPECT_TRUE(file.good()) << path.toStdString();
    for (const auto &top : chunks(file)) {
        if (top.first != "BLOB")
            continue;
        std::istringstream blob(top.second);
        Item item;
        for (auto &inner : chunks(blob))
            if (inner.first != "EUID")
                item.chunks.push_back(std::move(inner));
        items.push_back(std::move(item));
    }
    return items;
}

class ConsolePackRoundTrip : public ConsoleTest::ProgramScript {
protected:
    ConsolePackRoundTrip()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(3000));
        write(dir.filePath(QStringLiteral("Ballad.sty")), QByteArray("style\0\x01\xff bytes", 14));
    }

    // What the script printed after the version line but the "done:" lines
    // that end its commands, which are kept in `done`.
    QStringList run(const QByteArray &script)
    {
        int status = -1;
        const QStringList printed = runScript(script, 120000, &status);
        EXPECT_EQ(status, 0);
        done.clear();
        QStringList rest;
        for (const QString &line : printed)
            (line.startsWith(QStringLiteral("done:")) ? done : rest) << line;
        return rest;
    }
    QStringList done;

    // Title and content kind of each item of each pack of the profile's
    // library, read from the store once the program has ended.
    std::vector<std::pair<std::string, Application::ContentId::Type>> library() const
    {
        std::vector<std::pair<std::string, Application::ContentId::Type>> out;
        Database::PacksStorage store(QDir(profile()).filePath(QStringLiteral("Packs")).toStdString());
        std::vector<Database::KeyType> packs;
        store.query("")->ownership().childs(&packs);
        for (const Database::KeyType &pack : packs) {
            std::vector<Database::KeyType> items;
            store.query(pack)->ownership().childs(&items);
            for (const Database::KeyType &key : items) {
                const auto item = store.query(key);
                Database::Tag tag;
                if (item && item->tag(&tag))
                    out.emplace_back(tag.title, Application::ContentTraits::lookup(tag));
            }
        }
        return out;
    }

    // The name column of each row a "pack-view" printed.
    static QStringList names(const QStringList &rows)
    {
        QStringList out;
        for (const QString &row : rows)
            out.push_back(row.section(QLatin1Char('\t'), 1, 1));
        return out;
    }
};

} // namespace

TEST_F(ConsolePackRoundTrip, APackSavedAsAPackFileReturnsWithEqualItems)
{
    // A pack of a style, a wave, a normal voice and a drum kit, saved whole;
    // the pack is deleted, so the one read back takes its bank again.
    const QStringList before = run("root-new-pack Demo\n"
                                   "pack-open demo\n"
                                   "pack-import-item Ballad.sty\n"
                                   "pack-import-item Kick.wav\n"
                                   "pack-create-voice Lead\n"
                                   "pack-create-drum Kit 79\n"
                                   "pack-view\n"
                                   "pack-export-pack -o saved.ppf #0 #1 #2 #3\n"
                                   "q\n");
    ASSERT_EQ(before.size(), 4) << before.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(done, (QStringList{"done:root-new-pack Demo", "done:pack-open Demo", "done:pack-import-item Ballad.sty",
                                 "done:pack-import-item Kick.wav", "done:pack-create-voice Lead",
                                 "done:pack-create-drum Kit", "done:pack-export-pack saved.ppf"}));
    EXPECT_EQ(names(before), (QStringList{"Ballad", "Kick", "Lead", "Kit"}));
    const auto kinds = library();
    namespace ContentId = Application::ContentId;
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0].second, ContentId::STYLE);
    EXPECT_EQ(kinds[2].second, ContentId::VOICE);
    EXPECT_EQ(kinds[3].second, ContentId::DRUM);

    const QStringList after = run("root-delete-pack #0\n"
                                  "root-import-pack saved.ppf\n"
                                  "root-view\n"
                                  "pack-open #0\n"
                                  "pack-view\n"
                                  "pack-export-pack -o returned.ppf #0 #1 #2 #3\n"
                                  "q\n");
    ASSERT_EQ(after.size(), 5) << after.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(done, (QStringList{"done:root-delete-pack Demo", "done:root-import-pack Demo", "done:pack-open Demo",
                                 "done:pack-export-pack returned.ppf"}));
    EXPECT_TRUE(after[0].contains(QRegularExpression(QStringLiteral("^#0\t@0\tDemo\t\\S+\t0/4$"))))
        << after[0].toStdString();
    const QStringList rows = after.mid(1);
    EXPECT_EQ(names(rows), names(before));
    EXPECT_EQ(library(), kinds) << "the same titles and content kinds, in the same order";
    for (int i = 0; i < rows.size(); ++i) {
        // Everything but the keys: the editable mark, selectability, selection.
        EXPECT_EQ(rows[i].section(QLatin1Char('\t'), 3), before[i].section(QLatin1Char('\t'), 3)) << i;
    }

    // Item by item: title, type written, icon and bytes.
    const std::vector<Item> saved = itemsOf(dir.filePath(QStringLiteral("saved.ppf")));
    const std::vector<Item> returned = itemsOf(dir.filePath(QStringLiteral("returned.ppf")));
    ASSERT_EQ(saved.size(), 4u);
    ASSERT_EQ(returned.size(), saved.size());
    const char *const types[] = {"sty", "wav", "uvf", "uvf"};
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved[i].field("ETIT"));
        EXPECT_EQ(returned[i].chunks, saved[i].chunks);
        EXPECT_EQ(saved[i].field("EEXT"), types[i]);
    }
    EXPECT_EQ(saved[0].field("FBIN"), std::string("style\0\x01\xff bytes", 14));
    QFile wav(dir.filePath(QStringLiteral("Kick.wav")));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved[1].field("FBIN"), wav.readAll().toStdString());
}

namespace {

// The voice file with its bank-select LSB set to `lsb`, written anew; empty
// when the bytes hold no voice.
std::string withLsb(const std::string &bytes, std::uint8_t lsb, std::uint8_t *was)
{
    std::istringstream in(bytes);
    const auto voice = Application::VsfFacade::Uneditable::open(in);
    if (!voice)
        return std::string();
    *was = voice->Information().voiceLsb;
    voice->Information().voiceLsb = lsb;
    std::ostringstream out;
    voice->Output(out);
    return out.str();
}

} // namespace

TEST_F(ConsolePackRoundTrip, BesideTheOriginalTheCopyTakesAFreeBankAndOnlyItsVoicesLsbChanges)
{
    Application::VsfFacade::startUp();
    const QStringList printed = run("root-new-pack Demo\n"
                                    "pack-open demo\n"
                                    "pack-import-item Ballad.sty\n"
                                    "pack-create-voice Lead\n"
                                    "pack-create-drum Kit 79\n"
                                    "pack-export-pack -o saved.ppf #0 #1 #2\n"
                                    "root-import-pack saved.ppf\n"
                                    "root-view\n"
                                    "pack-open #1\n"
                                    "pack-view\n"
                                    "pack-export-pack -o returned.ppf #0 #1 #2\n"
                                    "q\n");
    ASSERT_EQ(printed.size(), 5) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(done, (QStringList{"done:root-new-pack Demo", "done:pack-open Demo", "done:pack-import-item Ballad.sty",
                                 "done:pack-create-voice Lead", "done:pack-create-drum Kit",
                                 "done:pack-export-pack saved.ppf", "done:root-import-pack Demo 001",
                                 "done:pack-open Demo 001", "done:pack-export-pack returned.ppf"}));
    EXPECT_TRUE(printed[0].contains(QRegularExpression(QStringLiteral("^#0\t@0\tDemo\t\\S+\t0/3$"))))
        << printed[0].toStdString();
    EXPECT_TRUE(printed[1].contains(QRegularExpression(QStringLiteral("^#1\t@1\t\"Demo 001\"\t\\S+\t0/3$"))))
        << printed[1].toStdString();
    EXPECT_EQ(names(printed.mid(2)), (QStringList{"Ballad", "Lead", "Kit"}));

    const std::vector<Item> saved = itemsOf(dir.filePath(QStringLiteral("saved.ppf")));
    const std::vector<Item> returned = itemsOf(dir.filePath(QStringLiteral("returned.ppf")));
    ASSERT_EQ(saved.size(), 3u);
    ASSERT_EQ(returned.size(), saved.size());
    EXPECT_EQ(returned[0].chunks, saved[0].chunks) << "the style as it was";
    for (std::size_t i = 1; i < saved.size(); ++i) {
        SCOPED_TRACE(saved[i].field("ETIT"));
        EXPECT_EQ(returned[i].field("ETIT"), saved[i].field("ETIT"));
        EXPECT_EQ(returned[i].field("EEXT"), saved[i].field("EEXT"));
        std::uint8_t savedLsb = 255;
        std::uint8_t returnedLsb = 255;
        const std::string original = withLsb(saved[i].field("FBIN"), 0, &savedLsb);
        const std::string copy = withLsb(returned[i].field("FBIN"), 0, &returnedLsb);
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(savedLsb, 0);
        EXPECT_EQ(returnedLsb, 1) << "the voice follows its new pack's bank";
        EXPECT_EQ(copy, original) << "nothing else of the voice changed";
    }
}
