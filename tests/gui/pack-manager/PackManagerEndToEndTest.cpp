// The pack manager end to end, on a profile the program itself filled in
// console mode: an Arvena's page, a pack ticked whole and saved as a full
// installation file that the project's chunk reader takes apart; then on My
// Packs a new pack, a WAV dropped on its contents, and a cut and paste that
// moves the row to another pack.

#include "PackManagerSupport.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/FileDrop.h"

#include "console/Wav.h"

#include "foundation/io/ChunkReader.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using GuiTest::MessageAnswers;

struct TopChunk {
    std::string id;
    std::string body;
};

std::vector<TopChunk> readChunks(std::istream &in)
{
    std::vector<TopChunk> out;
    using Application::IO::ChunkReader;
    for (ChunkReader::iterator it(in, Application::IO::Aligner{4}), end; it != end; ++it) {
        const auto body = it.toStream();
        std::ostringstream bytes;
        if (body)
            bytes << body->rdbuf();
        out.push_back({Application::IO::Chunk::toText(it->identifier), bytes.str()});
    }
    return out;
}

std::vector<TopChunk> inside(const std::string &body)
{
    std::istringstream in(body);
    return readChunks(in);
}

const TopChunk *find(const std::vector<TopChunk> &chunks, const std::string &id)
{
    for (const TopChunk &chunk : chunks)
        if (chunk.id == id)
            return &chunk;
    return nullptr;
}

class PackManagerEndToEnd : public GuiTest::PackManagerFixture {
protected:
    PackManagerEndToEnd()
    {
        GuiTest::prepareConsoleHome(dir, environment.profileLocation);
    }

    // The program in console mode runs a batch on the profile.
    void fillProfile(const QByteArray &batch)
    {
        GuiTest::runConsoleBatch(dir, environment.profileLocation, batch, 120000);
    }

    QString writeWav(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    int packRow(const QString &name) const { return tileNames().indexOf(name); }

    // The screen shown on the profile's one pack, "Demo", with its one
    // instrument, "ARV-1", chosen by its button.
    void showDemoOnTheArvena(PackManager &s)
    {
        s.show();
        GuiTest::spin(0);
        ASSERT_EQ(tileNames(), QStringList({"Demo"}));
        ASSERT_EQ(s.installTargetListSelector().count(), 1);
        s.installTargetListSelector().getInstallTargetNavigationItem(0)->button()->click();
        ASSERT_EQ(s.getCurrentInstallTarget(), "ARV-1");
    }

    void dropFiles(QWidget *list, const QStringList &paths) { ASSERT_TRUE(GuiTest::dropFiles(*screen, list, paths)); }
};

TEST_F(PackManagerEndToEnd, APackTickedWholeIsSavedAsAnInstallationFile)
{
    const QByteArray wav = ConsoleTest::makeWav(3000);
    const QString wavPath = writeWav("Kick.wav", wav);
    instrument("ARV-1", "Arvena", 40);
    fillProfile(("root-new-pack Demo\npack-open demo\npack-import-item " + wavPath + "\nexit\n").toUtf8());

    PackManager &s = build();
    ASSERT_NO_FATAL_FAILURE(showDemoOnTheArvena(s));
    EXPECT_EQ(int(s.getProcessType()), 53);

    PackListItem *tile = s.packListSelector().getPackListItem(0);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->isCheckButtonStackVisible()) << "the WAV can be installed on the Arvena";
    tile->pseudoTouch(Agent::NotSelected);
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::AllSelected);
    EXPECT_EQ(tile->checkButtonFace(), 0) << "the tile shows the face All, its first page";
    ASSERT_TRUE(GuiTest::spinUntil([&] { return s.form().saveInstallDataButton->isEnabled(); }, 20000))
        << s.form().saveInstallDataButton->toolTip().toStdString();

    const QString out = dir.filePath("out/Arvena.ppi");
    QDir().mkpath(dir.filePath("out"));
    answerFiles({out});
    MessageAnswers answers({QMessageBox::Yes});
    s.form().saveInstallDataButton->click();
    EXPECT_EQ(int(s.getProcessType()), 53);
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_TRUE(fileQuestions[0].save);
    EXPECT_TRUE(fileQuestions[0].filter.contains("Pack Installation File (*.ppi)"));
    ASSERT_TRUE(QFile::exists(out)) << [&] {
        std::string all;
        for (const QString &text : answers.texts)
            all += text.toStdString() + " | ";
        return all;
    }();
    EXPECT_EQ(PreferencesRegistry::getSavePackInstallationPath(), dir.filePath("out"));

    std::ifstream in(out.toStdString(), std::ios::binary);
    const std::vector<TopChunk> top = readChunks(in);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().id, "XPIH");
    const std::vector<TopChunk> header = inside(top.front().body);
    const TopChunk *model = find(header, "XMDL");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->body.substr(0, 6), "Arvena");
    const TopChunk *pack = find(top, "PACK");
    ASSERT_NE(pack, nullptr);
    bool titled = false;
    bool holdsTheWav = false;
    for (const TopChunk &part : inside(pack->body)) {
        if (part.body.find("Demo") != std::string::npos && part.id != "BLOB")
            titled = true;
        if (part.id == "BLOB")
            for (const TopChunk &piece : inside(part.body))
                holdsTheWav = holdsTheWav || piece.body == wav.toStdString();
    }
    EXPECT_TRUE(titled) << "the PACK is titled as the pack";
    EXPECT_TRUE(holdsTheWav) << "a BLOB holds the WAV's bytes";
}

TEST_F(PackManagerEndToEnd, CreateDropCutAndPasteOnMyPacks)
{
    fillProfile("root-new-pack Demo\nexit\n");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    ASSERT_EQ(tileNames(), QStringList({"Demo"}));

    s.onCreatePackTriggered();
    ASSERT_EQ(tileNames(), QStringList({"Demo", "Pack 001"}));
    const int created = packRow("Pack 001");
    EXPECT_EQ(s.packListSelector().getCurrentIndex(), created);
    s.on_packList_currentRowChanged(created);

    const QString wavPath = writeWav("Snare.wav", ConsoleTest::makeWav(2000));
    MessageAnswers report({QMessageBox::Ok});
    dropFiles(s.form().contentsList, {wavPath});
    EXPECT_EQ(int(s.getProcessType()), 53);
    ASSERT_EQ(contentNames(), QStringList({"Snare"}));

    s.form().contentsList->item(0)->setSelected(true);
    s.onCutContentsTriggered();
    EXPECT_TRUE(s.isPasteStatusCut());
    s.on_packList_currentRowChanged(packRow("Demo"));
    EXPECT_TRUE(s.isPasteStatusCut()) << "the cut waits for its paste in another pack";
    s.on_contentsEditButton_pressed();
    const QList<QAction *> entries = s.form().contentsEditButton->menu().actions();
    ASSERT_EQ(entries.size(), int(PackManager::ContentsEditMenuCount));
    ASSERT_TRUE(entries[PackManager::PasteContents]->isEnabled());
    entries[PackManager::PasteContents]->trigger();
    EXPECT_EQ(int(s.getProcessType()), 53);
    EXPECT_EQ(contentNames(), QStringList({"Snare"})) << "the row arrived in Demo";
    EXPECT_TRUE(s.isPasteStatusNothing()) << "a cut pastes once";
    s.on_packList_currentRowChanged(created);
    EXPECT_TRUE(contentNames().isEmpty()) << "and left Pack 001";
}

} // namespace

// A pack whose items were selected for the instrument in an earlier run,
// and that was not opened since: on this start its counts are read from the
// library, so the install buttons are there without opening it.
TEST_F(PackManagerEndToEnd, APackSelectedInAnEarlierRunEnablesTheInstallButtons)
{
    const QString wavPath = writeWav("Kick.wav", ConsoleTest::makeWav(3000));
    instrument("ARV-1", "Arvena", 40);
    fillProfile(("root-new-pack Demo\npack-open demo\npack-import-item " + wavPath +
                 "\ntarget-open ARV-1\nroot-touch-pack Demo\nexit\n")
                    .toUtf8());

    PackManager &s = build();
    ASSERT_NO_FATAL_FAILURE(showDemoOnTheArvena(s));
    EXPECT_EQ(Agent::getContentsSelectedStatusInPack(0), Agent::AllSelected) << "the pack's one item is selected";
    ASSERT_TRUE(GuiTest::spinUntil([&] { return s.form().saveInstallDataButton->isEnabled(); }, 20000))
        << s.form().saveInstallDataButton->toolTip().toStdString();
}

// The window's item import of a 400 MB file (sparse: it takes no room)
// dropped on a pack: the process's peak resident size grows by at most 100
// MB over what it held before (the kernel's peak, reset before the drop).
TEST_F(PackManagerEndToEnd, ALargeItemDroppedOnAPackStaysWithin100MB)
{
    const auto peakKB = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1L;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1L;
    };
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        GTEST_SKIP() << "the kernel's peak of this process cannot be reset here (/proc/self/clear_refs)";
    reset.close();
    const QString big = dir.filePath(QStringLiteral("Large.txt"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(400) << 20));
    }
    fillProfile("root-new-pack Demo\nexit\n");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.onCreatePackTriggered();
    const int created = packRow("Pack 001");
    ASSERT_EQ(s.packListSelector().getCurrentIndex(), created);
    s.on_packList_currentRowChanged(created);
    GuiTest::spin(0);
    QFile again(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(again.open(QIODevice::WriteOnly) && again.write("5") == 1);
    again.close();
    const long before = peakKB();
    ASSERT_GT(before, 0);
    MessageAnswers report({QMessageBox::Ok});
    dropFiles(s.form().contentsList, {big});
    ASSERT_EQ(contentNames(), QStringList({"Large"}));
    const long after = peakKB();
    EXPECT_LE(after - before, 100L * 1024) << "peak " << after / 1024 << " MB, " << before / 1024 << " MB before";
    std::printf("the window's item import of 400 MB: peak %ld MB, %ld MB before\n", after / 1024, before / 1024);
}
