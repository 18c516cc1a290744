// The window's roads that bring in a wave, over the program's own preview
// engine: a 400 MB WAV made by the test (real bytes, not a sparse file)
// imported through the User Waves dialog, and added to a voice through the
// editor's Add Wave, keeps this process's peak within 100 MB of what it held
// before, the preview's own copy of the wave in the tone generator's buffer
// apart; that copy goes when the voice closes. The peak is the kernel's
// (VmHWM), reset before the road (/proc/self/clear_refs).

#include "common/BigWav.h"
#include "console/support/RealMakers.h"
#include "gui/pack-manager/PackManagerSupport.h"
#include "gui/voice-editor/WaveLocationSupport.h"

#include "application/pack/DataModelPack.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/waves/DataModelWave.h"

#include <QDirIterator>
#include <QPushButton>

#include <cstdio>

namespace {

using Application::DataModelVoice;
using GuiTest::MessageAnswers;
using TestSupport::BigWav;
using TestSupport::sha1Of;

constexpr long kItemMB = 400;
constexpr long kAllowedMB = 100;

long statusKB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1L;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1L;
}

bool resetPeak()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
}

class WaveRoadsMemoryWindowTest : public GuiTest::PackManagerFixture {
protected:
    void SetUp() override
    {
        if (!resetPeak())
            GTEST_SKIP() << "the kernel's peak of this process cannot be reset here (/proc/self/clear_refs)";
        big = dir.filePath(QStringLiteral("Big.wav"));
        ASSERT_TRUE(BigWav::write(big, kItemMB)) << "a " << kItemMB << " MB WAV on the disk";
    }

    // The peak since `road` began, beyond what the process held before it.
    long peakBeyondMB(const std::function<void()> &road)
    {
        EXPECT_TRUE(resetPeak());
        const long before = statusKB("VmHWM:");
        EXPECT_GT(before, 0);
        road();
        return (statusKB("VmHWM:") - before) / 1024;
    }

    QString big;
    // The program's own preview engine, as its start-up installs it.
    ConsoleTest::RealMakers makers;
};

} // namespace

TEST_F(WaveRoadsMemoryWindowTest, TheUserWavesImportHoldsNoCopyOfTheWave)
{
    instrument("ARV-1", "Arvena", 40);
    build();
    ASSERT_TRUE(screen->openInstallTarget(QStringLiteral("ARV-1")));
    WaveSelection dialog(QStringLiteral("ARV-1"), WaveSelection::Manage, screen.get());
    dialog.update();
    MessageAnswers answers({QMessageBox::Ok});
    const long beyond = peakBeyondMB([&] {
        dialog.importList() = QStringList{big};
        dialog.importWaveData();
    });
    EXPECT_TRUE(answers.texts.empty()) << answers.texts.front().toStdString();
    ASSERT_EQ(facade->data.model.wave->size(), 1u);
    EXPECT_LE(beyond, kAllowedMB) << "the import's peak beyond the window before it";
    std::printf("User Waves' import of %ld MB: %ld MB beyond the window before it\n", kItemMB, beyond);
    // Stored whole, with the file's bytes.
    const QByteArray sha1 = sha1Of(big);
    int whole = 0;
    for (QDirIterator it(QDir(environment.profileLocation).filePath(QStringLiteral("Waves")), QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        whole += sha1Of(it.next()) == sha1 ? 1 : 0;
    EXPECT_EQ(whole, 1);
}

TEST_F(WaveRoadsMemoryWindowTest, TheEditorsAddWaveHoldsOnlyThePreviewsCopyUntilTheVoiceCloses)
{
    instrument("ARV-1", "Arvena", 40);
    newPack("Mine");
    PackManager &manager = build();
    manager.on_packList_currentRowChanged(0);
    manager.onCreateNormalVoiceTriggered();
    DataModelVoice &voice = *facade->data.model.voice;
    const auto source = facade->data.model.pack->toSource(std::size_t(0));
    DataModelVoice::Command::Open::ArgumentType argument;
    argument.storage = source.first.first;
    argument.packKey = source.first.second;
    argument.itemKey = source.second.key;
    voice.command<DataModelVoice::Command::Open>()(argument);
    ASSERT_TRUE(voice.isOpen());
    Agent::setContentsType(Agent::NormalVoice);
    GuiTest::AnsweredPanel panel;
    GuiTest::HostEditor host(&manager, panel, voice);
    panel.setVoiceEditor(&host);
    panel.setContentsType(Agent::NormalVoice);
    panel.connectParameters(0);
    const unsigned long banks = voice.bankNum(0);
    const long residentBefore = statusKB("VmRSS:");

    MessageAnswers answers({QMessageBox::Ok});
    answerFiles({big});
    const long beyond = peakBeyondMB([&] { panel.form().addButton->click(); });
    EXPECT_TRUE(answers.texts.empty()) << answers.texts.front().toStdString();
    ASSERT_EQ(voice.bankNum(0), banks + 1);
    // The tone generator's buffer of the previewed wave: its two channels
    // at 16 bits, as the wave image holds them.
    const long previewMB = long((2 * 2 * BigWav::framesOf(kItemMB)) >> 20);
    EXPECT_LE(beyond, kAllowedMB + previewMB) << "the Add Wave's peak beyond the editor before it";
    std::printf("the editor's Add Wave of %ld MB: %ld MB beyond the editor before it (the preview holds %ld MB)\n",
                kItemMB, beyond, previewMB);

    voice.command<DataModelVoice::Command::Close>()();
    ASSERT_FALSE(voice.isOpen());
    const long residentAfter = statusKB("VmRSS:");
    EXPECT_LE((residentAfter - residentBefore) / 1024, kAllowedMB)
        << "the preview's copy goes with the voice: " << residentAfter / 1024 << " MB resident after the close, "
        << residentBefore / 1024 << " MB before the Add Wave";
}
