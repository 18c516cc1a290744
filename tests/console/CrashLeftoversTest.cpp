// What a program stopped in the middle of a write leaves in the library -
// an item the pack's stored order never heard of, an order naming an item
// that is gone, half-written temporary files - is put right by the next run
// of the program itself.

#include "support/ProgramScript.h"
#include "Wav.h"

#include "database/LocalStorage.h"
#include "database/Manipulator.h"

#include <QDir>
#include <QFileInfo>

#include <sstream>

namespace {

using ConsoleTest::ProgramScript;

class CrashLeftovers : public ProgramScript {
protected:
    QString packsFolder() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }

    QStringList run(const QByteArray &script)
    {
        int status = -1;
        const QStringList printed = runScript(script, 60000, &status);
        EXPECT_EQ(status, 0) << printed.join('\n').toStdString();
        return printed;
    }
};

} // namespace

TEST_F(CrashLeftovers, TheNextRunShowsThePackAsItsFolderHoldsIt)
{
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(400));
    write(dir.filePath(QStringLiteral("Snare.wav")), ConsoleTest::makeWav(300));
    const QStringList first = run("root-new-pack Mine\npack-open mine\npack-import-item Kick.wav\n"
                                  "pack-import-item Snare.wav\npack-view\nexit\n");
    ASSERT_EQ(rowNames(first), (QStringList{"Kick", "Snare"})) << first.join('\n').toStdString();

    // The state a process stopped between its writes leaves behind: the
    // pack's items changed (one gone, one new) while its stored order and
    // its refresh mark did not, and a temporary file of an unfinished write
    // lies in the pack's folder and in the store's.
    QString packFolder;
    {
        Database::PacksStorage store(packsFolder().toStdString());
        const std::vector<Database::KeyType> packs = Database::Manipulator::ToChilds(store)("");
        ASSERT_EQ(packs.size(), 1u);
        packFolder = QDir(packsFolder()).filePath(QString::fromStdString(packs[0]));
        for (const Database::KeyType &item : Database::Manipulator::ToChilds(store)(packs[0]))
            if (Database::Manipulator::ToTag(store)(item).title == "Snare")
                store.erase(item);
        std::istringstream bytes(ConsoleTest::makeWav(200).toStdString());
        ASSERT_TRUE(Database::Manipulator::import(store, bytes, Database::Tag("Hat", "wav", "", ""), packs[0]));
        store.commit();
    }
    ASSERT_TRUE(QFileInfo::exists(QDir(packFolder).filePath(QStringLiteral(".catalog"))));
    ASSERT_FALSE(QFileInfo::exists(QDir(packFolder).filePath(QStringLiteral(".catalog-refresh"))));
    const QStringList leftovers = {QDir(packFolder).filePath(QStringLiteral(".pending.Ab3dE9")),
                                   QDir(packsFolder()).filePath(QStringLiteral(".pending.Zz0yX1"))};
    for (const QString &leftover : leftovers)
        write(leftover, "{00000000-half-written\n");

    const QStringList second = run("pack-open mine\npack-view\nroot-view\nexit\n");
    EXPECT_EQ(rowNames(second), (QStringList{"Kick", "Hat"})) << second.join('\n').toStdString();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(second.last().endsWith(QStringLiteral("\t0/2"))) << second.last().toStdString();
    for (const QString &leftover : leftovers)
        EXPECT_FALSE(QFileInfo::exists(leftover)) << leftover.toStdString();

    // The order was written anew: a later run lists the same from it.
    const QStringList third = run("pack-open mine\npack-view\nexit\n");
    EXPECT_EQ(rowNames(third), (QStringList{"Kick", "Hat"})) << third.join('\n').toStdString();
}
