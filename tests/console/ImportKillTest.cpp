// The program killed outright (SIGKILL) at random moments of an import,
// through the program itself: a bank of 120 presets imported into a pack
// leaves the pack as it was or holds the whole bank; a bank imported as a new
// pack is there whole or not at all; 40 items imported one after another
// leave every item that is listed whole. In every case the next run finds no
// file in the pack's folder that its index does not name.

#include "support/ProgramScript.h"
#include "Wav.h"

#include "support/SineBank.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

namespace {

using ConsoleTest::ProgramScript;

constexpr int kPresets = 120;

// A bank of presets each playing a sample of its own, so that every wave is
// stored once per preset.
ImportersTest::Bank makeBank()
{
    return ConsoleTest::sineBank("Kill Bank", kPresets);
}

// A few sine presets and kits whose keys each play a zone of their own:
// large voices, whose first bytes the import writes out into the store's own
// folder while the conversion goes on.
ImportersTest::Bank kitBank(int kits)
{
    ImportersTest::Bank bank = ConsoleTest::sineBank("Kit Bank", 3);
    for (int k = 0; k < kits; ++k) {
        ImportersTest::Instrument keys{"Keys " + std::to_string(k), {}};
        for (int key = 35; key <= 81; ++key) {
            ImportersTest::Zone zone;
            zone.gens = {ImportersTest::range(43, key, key), {58, std::uint16_t(key)},
                         {53, std::uint16_t((key + k) % 3)}};
            keys.zones.push_back(zone);
        }
        bank.instruments.push_back(keys);
        ImportersTest::Zone preset;
        preset.gens.push_back({41, std::uint16_t(bank.instruments.size() - 1)});
        bank.presets.push_back({"Kit " + std::to_string(k), std::uint16_t(8 * k), 128, {preset}});
    }
    return bank;
}

class ImportKill : public ProgramScript {
protected:
    QString packsFolder() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }

    QStringList run(const QByteArray &script) { return runToEnd(script); }

    void saveProfile() { copy(profile(), dir.filePath(QStringLiteral("saved"))); }
    void restoreProfile() { copy(dir.filePath(QStringLiteral("saved")), profile()); }

    static void copy(const QString &from, const QString &to)
    {
        const std::string command = "rm -rf '" + to.toStdString() + "' && cp -a '" + from.toStdString() + "' '" +
                                    to.toStdString() + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }

    // The titles a "pack-view" printed, sorted.
    static QStringList sortedRows(const QStringList &printed)
    {
        QStringList names = rowNames(printed);
        names.sort();
        return names;
    }

    // Every pack folder of the library: no file its index does not name, no
    // row without its file, nothing an unfinished write left, there or in
    // the store's own folder.
    void expectNoLeftovers(const std::string &when)
    {
        const QDir packs(packsFolder());
        for (const QString &name : packs.entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(QStringLiteral(".pending."))) << when << ": " << name.toStdString();
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(packs.filePath(pack));
            QFile index(folder.filePath(QStringLiteral(".index")));
            ASSERT_TRUE(index.open(QIODevice::ReadOnly)) << when;
            std::set<QString> rows;
            for (const QByteArray &line : index.readAll().split('\n'))
                if (!line.isEmpty())
                    rows.insert(QString::fromUtf8(line.left(line.indexOf('\t'))));
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
                EXPECT_FALSE(name.startsWith(QStringLiteral(".pending."))) << when << ": " << name.toStdString();
                EXPECT_NE(name, QStringLiteral(".unfinished")) << when;
                if (!name.startsWith(QLatin1Char('.'))) {
                    EXPECT_EQ(1u, rows.count(name)) << when << ": " << name.toStdString() << " is no item";
                }
            }
            for (const QString &row : rows) {
                if (row != pack) {
                    EXPECT_TRUE(folder.exists(row)) << when << ": " << row.toStdString() << " has no file";
                }
            }
        }
    }

    // Whether a pack folder holds a file its index does not name (what a
    // kill in the middle of a write leaves until the next run).
    bool anyUnlisted() const
    {
        const QDir packs(packsFolder());
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(packs.filePath(pack));
            QFile index(folder.filePath(QStringLiteral(".index")));
            if (!index.open(QIODevice::ReadOnly))
                continue;
            const QByteArray rows = index.readAll();
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
                if (name.startsWith(QStringLiteral(".pending.")) || name == QStringLiteral(".unfinished") ||
                    (!name.startsWith(QLatin1Char('.')) && !rows.contains(name.toUtf8() + '\t')))
                    return true;
        }
        return false;
    }

    std::mt19937 random{20261218};
    // Moments spread over the whole run, the start of the program included.
    std::vector<int> moments(int count, int total)
    {
        std::uniform_int_distribution<int> pick(1, std::max(2, total));
        std::vector<int> chosen;
        for (int i = 0; i < count; ++i)
            chosen.push_back(pick(random));
        return chosen;
    }
};

} // namespace

TEST_F(ImportKill, ABankImportedIntoAPackIsThereWholeOrNotAtAll)
{
    makeBank().write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(400));
    run("root-new-pack Mine\npack-open mine\npack-import-item Kick.wav\nexit\n");
    saveProfile();
    const QByteArray view = "pack-open mine\npack-view\nexit\n";
    const QStringList before = sortedRows(run(view));
    ASSERT_EQ(before, QStringList{QStringLiteral("Kick")});

    const QByteArray import = "pack-open mine\npack-import-item bank.sf2\nexit\n";
    const int total = duration(import);
    const QStringList whole = sortedRows(run(view));
    ASSERT_GE(whole.size(), kPresets + 1) << whole.join(' ').toStdString();
    expectNoLeftovers("after the whole import");

    int asBefore = 0, asWhole = 0, midWrite = 0;
    for (const int moment : moments(20, total)) {
        restoreProfile();
        const bool killed = runKilled(import, moment);
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        midWrite += anyUnlisted() ? 1 : 0;
        const QStringList found = sortedRows(run(view));
        if (found == before)
            ++asBefore;
        else if (found == whole)
            ++asWhole;
        else
            ADD_FAILURE() << when << ": the pack holds " << found.size() << " rows";
        EXPECT_TRUE(killed || found == whole) << when;
        expectNoLeftovers(when);
    }
    std::printf("bank import killed 20 times: %d as before, %d whole; %d left files of the batch behind\n",
                asBefore, asWhole, midWrite);
}

TEST_F(ImportKill, ABankImportedAsANewPackIsThereWholeOrNotAtAll)
{
    makeBank().write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    run("root-new-pack Mine\nexit\n");
    saveProfile();
    const QByteArray import = "root-import-pack bank.sf2\nexit\n";
    const int total = duration(import);
    const QByteArray view = "root-view\npack-open bank\npack-size\nexit\n";
    const QStringList whole = run(view);
    ASSERT_EQ(4, whole.size()) << whole.join('\n').toStdString();
    EXPECT_EQ(QStringLiteral("done:pack-open bank"), whole[2]);
    EXPECT_EQ(QString::number(kPresets), whole[3]) << "a voice per preset";

    int asBefore = 0, asWhole = 0, midWrite = 0;
    for (const int moment : moments(10, total)) {
        restoreProfile();
        runKilled(import, moment);
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        midWrite += anyUnlisted() ? 1 : 0;
        const QStringList packs = run("root-view\nexit\n");
        if (packs.size() == 1) {
            ++asBefore;
        } else {
            ++asWhole;
            // The same rows (a new pack key each time) and every preset.
            const QStringList found = run(view);
            ASSERT_EQ(4, found.size()) << when;
            EXPECT_EQ(whole[3], found[3]) << when;
        }
        expectNoLeftovers(when);
    }
    std::printf("new-pack import killed 10 times: %d as before, %d whole; %d left files of the batch behind\n",
                asBefore, asWhole, midWrite);
}

// A bank of large kits: the import begins their voices while the conversion
// goes on (the storing says how many), and a kill at any moment leaves the
// pack whole or absent and no temporary file in the store's own folder
// after the next run.
TEST_F(ImportKill, LargeKitsBegunEarlyAreThereWholeOrNotAtAll)
{
    constexpr int kKits = 6;
    kitBank(kKits).write(dir.filePath(QStringLiteral("kits.sf2")).toStdString());
    run("root-new-pack Mine\nexit\n");
    saveProfile();
    const QByteArray import = "root-import-pack kits.sf2\nexit\n";
    // Into a pack of its own and into one there is, traced.
    for (const QByteArray &script : {import, QByteArray("pack-open mine\npack-import-item kits.sf2\nexit\n")}) {
        restoreProfile();
        extraEnvironment.insert(QStringLiteral("WOQ_LOG"), QStringLiteral("0"));
        extraEnvironment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        const ProgramRun traced = runProgram(script, 120000);
        extraEnvironment.clear();
        ASSERT_TRUE(traced.finished) << script.toStdString();
        EXPECT_EQ(0, traced.status) << traced.out.toStdString();
        EXPECT_TRUE(traced.out.contains(QStringLiteral("done:"))) << traced.out.toStdString();
        const QRegularExpressionMatch begun =
            QRegularExpression(QStringLiteral("voices begun while the conversion went on: (\\d+)")).match(traced.log);
        ASSERT_TRUE(begun.hasMatch()) << script.toStdString() << traced.log.toStdString();
        EXPECT_EQ(kKits, begun.captured(1).toInt()) << script.toStdString() << ": every kit's voice from its head";
        expectNoLeftovers("after the whole import " + script.toStdString());
    }
    restoreProfile();
    run(import);
    const QByteArray view = "root-view\npack-open kits\npack-size\nexit\n";
    const QStringList whole = run(view);
    ASSERT_EQ(4, whole.size()) << whole.join('\n').toStdString();
    EXPECT_EQ(QString::number(3 + kKits), whole[3]);

    restoreProfile();
    const int total = duration(import);
    for (const int moment : moments(8, total)) {
        restoreProfile();
        runKilled(import, moment);
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        if (run("root-view\nexit\n").size() != 1) {
            const QStringList found = run(view);
            ASSERT_EQ(4, found.size()) << when;
            EXPECT_EQ(whole[3], found[3]) << when;
        }
        expectNoLeftovers(when);
    }
}

TEST_F(ImportKill, FortyQueuedImportsLeaveNoOrphan)
{
    QByteArray import = "pack-open mine\n";
    QStringList all;
    for (int n = 0; n < 40; ++n) {
        const QString name = QStringLiteral("Item%1").arg(n, 2, 10, QLatin1Char('0'));
        write(dir.filePath(name + QStringLiteral(".wav")), ConsoleTest::makeWav(2000 + 10 * n));
        import += "pack-import-item " + name.toUtf8() + ".wav\n";
        all << name;
    }
    import += "exit\n";
    run("root-new-pack Mine\nexit\n");
    saveProfile();
    const int total = duration(import);
    const QByteArray view = "pack-open mine\npack-view\nexit\n";
    ASSERT_EQ(all, sortedRows(run(view)));

    int midWrite = 0;
    for (const int moment : moments(20, total)) {
        restoreProfile();
        runKilled(import, moment);
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        midWrite += anyUnlisted() ? 1 : 0;
        // The items imported before the kill, in the order of the queue.
        const QStringList found = sortedRows(run(view));
        EXPECT_EQ(all.mid(0, found.size()), found) << when;
        expectNoLeftovers(when);
    }
    std::printf("forty imports killed 20 times: %d left a file no index names\n", midWrite);
}
