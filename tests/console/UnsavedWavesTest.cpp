// The waves an edit of a voice stores belong to that edit until the voice is
// saved: a voice closed unsaved, another voice opened over it, or the
// program ended with it open takes them away, so that the pack holds the
// same items and files as before; a save keeps those the voice plays and
// takes away those it no longer plays. Waves the pack held before the edit
// are never taken.
#include "support/ProgramScript.h"
#include "Wav.h"

#include <QDir>

#include <set>

namespace {

using ConsoleTest::ProgramScript;

class UnsavedWaves : public ProgramScript {
protected:
    void SetUp() override
    {
        write(dir.filePath(QStringLiteral("Hat.wav")), ConsoleTest::makeWav(3000));
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(4000));
        write(dir.filePath(QStringLiteral("Snare.wav")), ConsoleTest::makeWav(5000));
        const QStringList made = runToEnd("root-new-pack P\npack-open P\npack-create-voice V\npack-create-voice W\n"
                                          "voice-open V\nvoice-add-bank -e #0 Kick.wav\nvoice-save\nexit\n");
        ASSERT_TRUE(made.filter(QStringLiteral("failed:")).isEmpty()) << made.join('\n').toStdString();
    }

    QString packFolder() const
    {
        const QDir packs(QDir(profile()).filePath(QStringLiteral("Packs")));
        const QStringList folders = packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 ? packs.filePath(folders.front()) : QString();
    }

    // The pack's item files and the item rows of its index.
    struct Items {
        std::set<QString> files, rows;
        bool operator==(const Items &other) const { return files == other.files && rows == other.rows; }
    };
    Items items() const
    {
        Items found;
        const QDir folder(packFolder());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            if (!name.startsWith(QLatin1Char('.')))
                found.files.insert(name);
        QFile index(folder.filePath(QStringLiteral(".index")));
        EXPECT_TRUE(index.open(QIODevice::ReadOnly));
        for (const QByteArray &line : index.readAll().split('\n')) {
            const QString key = QString::fromUtf8(line.left(line.indexOf('\t')));
            if (!key.isEmpty() && key != folder.dirName())
                found.rows.insert(key);
        }
        return found;
    }

    static std::string text(const Items &items)
    {
        std::string out;
        for (const QString &file : items.files)
            out += " file " + file.toStdString();
        for (const QString &row : items.rows)
            out += " row " + row.toStdString();
        return out;
    }
};

} // namespace

TEST_F(UnsavedWaves, AnEditThatEndsUnsavedTakesItsWavesAway)
{
    const Items before = items();
    ASSERT_FALSE(packFolder().isEmpty());
    const struct {
        const char *how;
        QByteArray script;
    } ends[] = {
        {"closed", "pack-open P\nvoice-open V\nvoice-add-bank -e #0 Hat.wav\nvoice-close\nexit\n"},
        {"the program ended", "pack-open P\nvoice-open V\nvoice-assign-wave -e #0 -b #0 Hat.wav\nexit\n"},
        {"another voice opened", "pack-open P\nvoice-open V\nvoice-add-bank -e #0 Hat.wav\nvoice-add-bank -e #0 "
                                 "Snare.wav\nvoice-open W\nvoice-close\nexit\n"},
        // The bytes of the wave the saved voice plays: that very wave, which
        // stays.
        {"closed after a wave the pack holds", "pack-open P\nvoice-open V\nvoice-add-bank -e #0 Kick.wav\n"
                                               "voice-close\nexit\n"},
        {"another voice opened after a wave the pack holds",
         "pack-open P\nvoice-open W\nvoice-add-bank -e #0 Kick.wav\nvoice-open V\nvoice-close\nexit\n"},
    };
    for (const auto &end : ends) {
        SCOPED_TRACE(end.how);
        const QStringList printed = runToEnd(end.script);
        ASSERT_TRUE(printed.filter(QStringLiteral("failed:")).isEmpty()) << printed.join('\n').toStdString();
        const Items after = items();
        EXPECT_TRUE(after == before) << "before:" << text(before) << "\nafter:" << text(after);
        // The saved voice plays its wave as before.
        const QStringList view = runToEnd("pack-open P\nvoice-open V\nvoice-view -s\nexit\n");
        EXPECT_TRUE(view.filter(QStringLiteral("failed:")).isEmpty()) << view.join('\n').toStdString();
    }
}

TEST_F(UnsavedWaves, ASaveKeepsTheWavesTheVoicePlaysAndTakesAwayTheOthers)
{
    const Items before = items();
    const QStringList printed = runToEnd("pack-open P\nvoice-open V\nvoice-add-bank -e #0 Hat.wav\n"
                                         "voice-add-bank -e #0 Snare.wav\nvoice-remove-bank -e #0 -b #2\n"
                                         "voice-save\nvoice-close\nexit\n");
    ASSERT_TRUE(printed.filter(QStringLiteral("failed:")).isEmpty()) << printed.join('\n').toStdString();
    const Items after = items();
    // One wave more (Hat's), the one of the bank removed before the save
    // gone, and everything the pack held before still there.
    EXPECT_EQ(after.files.size(), before.files.size() + 1) << text(after);
    EXPECT_EQ(after.rows, after.files) << text(after);
    for (const QString &file : before.files)
        EXPECT_EQ(after.files.count(file), 1u) << file.toStdString();
    const QStringList view = runToEnd("pack-open P\nvoice-open V\nvoice-view -s\nexit\n");
    EXPECT_TRUE(view.filter(QStringLiteral("failed:")).isEmpty()) << view.join('\n').toStdString();
}
