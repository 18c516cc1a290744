// An Arvena install target on a temporary profile, through the real pack
// compiler, voice compiler and ROM generator: a pack's items and a user wave
// go into an installation file with the wave and voice sections of ROM type
// 3; the waves it installs are remembered, and the next quick installation
// builds on it with nothing to add.
#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkReader.h"
#include "application/target/InstallTarget.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/waves/DataModelWave.h"
#include "TargetFixture.h"
#include "application/support/WaveTargetFixture.h"
#include "application/support/TargetExport.h"
#include "WavTestCodec.h"
#include "wave-tools/WaveCodec.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Application;
using Export = InstallTarget::Command::ExportPack;

namespace {

struct TargetEndToEndTopChunk {
    std::string id;
    std::string body;
};

// The chunks of a stream at an alignment: identifier and body, in order.
std::vector<TargetEndToEndTopChunk> readChunks(std::istream &in, unsigned alignment)
{
    std::vector<TargetEndToEndTopChunk> out;
    for (IO::ChunkReader::iterator it(in, IO::Aligner{alignment}), end; it != end; ++it) {
        const auto body = it.toStream();
        std::ostringstream bytes;
        if (body)
            bytes << body->rdbuf();
        out.push_back({IO::Chunk::toText(it->identifier), bytes.str()});
    }
    return out;
}

std::vector<TargetEndToEndTopChunk> chunksOf(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return readChunks(in, 4);
}

std::vector<std::string> idsOf(const std::vector<TargetEndToEndTopChunk> &chunks)
{
    std::vector<std::string> ids;
    for (const TargetEndToEndTopChunk &chunk : chunks)
        ids.push_back(chunk.id);
    return ids;
}

// The sub-chunks of a body at an alignment.
std::vector<TargetEndToEndTopChunk> inside(const std::string &body, unsigned alignment)
{
    std::istringstream in(body);
    return readChunks(in, alignment);
}

std::uint32_t numberIn(const std::vector<TargetEndToEndTopChunk> &header, const std::string &id)
{
    for (const TargetEndToEndTopChunk &chunk : header)
        if (chunk.id == id && chunk.body.size() == 4)
            return (std::uint32_t(std::uint8_t(chunk.body[0])) << 24) | (std::uint32_t(std::uint8_t(chunk.body[1])) << 16) |
                   (std::uint32_t(std::uint8_t(chunk.body[2])) << 8) | std::uint32_t(std::uint8_t(chunk.body[3]));
    return 0;
}

class TargetEndToEnd : public ApplicationTest::WaveTargetFixture {
protected:
    Export::ResultType exportPack(const QString &path, bool quick, bool keep, bool optimum)
    {
        return ApplicationTest::exportPack(target(), path, quick, keep, optimum);
    }

    // A universal voice with its numbers, as the library stores one.
    std::string voice(const std::string &pack, const std::string &title)
    {
        const auto made = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, {63, 0, 4}, 0);
        EXPECT_TRUE(made);
        std::ostringstream file;
        made->Output(file);
        return item(pack, title, "uvf.universal.n.user", file.str());
    }

    QString out(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

};

} // namespace

TEST_F(TargetEndToEnd, PackItemsAndAUserWaveInstallWithTheirSectionsAndTheQuickInstallationAddsNothing)
{
    // 40 MiB of wave memory: 20 MiB the instrument keeps, 20 MiB for waves.
    arvena(QStringLiteral("AR-1"), 40);
    start();
    const std::string packKey = pack("Demo");
    const std::string song = item(packKey, "Song", "mid", "MThd-song");
    const std::string lead = voice(packKey, "Lead");
    ASSERT_TRUE(open("AR-1"));
    EXPECT_EQ(static_cast<quint32>(target().parameter(InstallTarget::DisplayItem::UnusableWaveCapacity).value()), 20480u);
    const std::string wave = userWave("Kick.wav", 3000);
    ASSERT_FALSE(wave.empty());
    target().select(song);
    target().select(lead);
    settle();
    const PackCompiler &compiler = *target().compiler();
    EXPECT_TRUE(compiler.isExist(lead)) << "the voice is compiled for the Arvena";
    EXPECT_GT(compiler.voiceParameterToBeInstalled(), 0u);
    EXPECT_GT(compiler.wholeWaveToBeInstalled(), 0u) << "the user wave is still to be installed";

    const Export::ResultType full = exportPack(out("full.ppi"), false, true, false);
    ASSERT_EQ(full.code, Export::SUCCESS);
    EXPECT_TRUE(full.leftOut.isEmpty()) << full.leftOut.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(full.findings.isEmpty()) << full.findings.join(QStringLiteral("; ")).toStdString();
    const std::vector<TargetEndToEndTopChunk> written = chunksOf(out("full.ppi"));
    const std::vector<std::string> ids = idsOf(written);
    // ROM type 3: the wave image's download and stream parts (each when it
    // holds something), then the voice image, then the pack.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids.front(), "XPIH");
    EXPECT_EQ(ids.back(), "PACK");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "VPRS"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "VWDL") + std::count(ids.begin(), ids.end(), "VWST"),
              static_cast<long>(ids.size()) - 3);
    EXPECT_EQ(ids[ids.size() - 2], "VPRS");
    for (const char *other : {"VWDT", "VWD8", "VPRM", "VPR8"})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), other), 0) << other;
    const std::uint32_t xpid = numberIn(inside(written.front().body, 4), "XPID");
    EXPECT_NE(xpid, 0u);
    EXPECT_EQ(numberIn(inside(written.front().body, 4), "XPIP"), 0u);

    // The pack holds the song as stored and the voice as its setup MIDI file.
    const std::vector<TargetEndToEndTopChunk> pack = inside(written.back().body, 4);
    std::vector<std::string> blobs;
    for (const TargetEndToEndTopChunk &chunk : pack)
        if (chunk.id == "BLOB") {
            const std::vector<TargetEndToEndTopChunk> parts = inside(chunk.body, 4);
            ASSERT_FALSE(parts.empty());
            blobs.push_back(parts.front().body + ":" + parts.back().body.substr(0, 4));
        }
    EXPECT_EQ(blobs, (std::vector<std::string>{"Lead:MThd", "Song:MThd"})) << "voices come first";

    // The waves just installed are remembered under the installation's number.
    auto &update = target().command<InstallTarget::Command::UpdateWaveROMCache>();
    update(1);
    ASSERT_TRUE(update.result());
    ASSERT_TRUE(target().proxy()->query(xpid));
    instrument(QStringLiteral("AR-1"), QStringLiteral("PackInstallDataIdentification"), QString::number(xpid));
    ASSERT_TRUE(open("AR-1"));
    settle();
    std::vector<std::string> pending;
    target().proxy()->pendingWaves(&pending);
    EXPECT_TRUE(pending.empty()) << "the user wave is on the instrument";
    EXPECT_EQ(target().compiler()->wholeWaveToBeInstalled(), 0u);
    EXPECT_EQ(static_cast<quint32>(target().parameter(InstallTarget::DisplayItem::WaveSize).value()), 0u);

    const Export::ResultType quick = exportPack(out("quick.pqi"), true, false, false);
    ASSERT_EQ(quick.code, Export::SUCCESS);
    const std::vector<TargetEndToEndTopChunk> again = chunksOf(out("quick.pqi"));
    EXPECT_EQ(numberIn(inside(again.front().body, 4), "XPIP"), xpid);
    EXPECT_NE(numberIn(inside(again.front().body, 4), "XPID"), xpid);
    EXPECT_EQ(idsOf(again), (std::vector<std::string>{"XPIH", "VPRS", "PACK"})) << "no wave to add";
    update(1);
    EXPECT_FALSE(update.result()) << "keep was not asked";
}

TEST_F(TargetEndToEnd, AUserWaveUnselectedLeavesTheWavesToInstallAndComesBackWhenSelected)
{
    arvena(QStringLiteral("AR-1"), 40);
    start();
    ASSERT_TRUE(open("AR-1"));
    const std::string wave = userWave("Kick.wav", 3000);
    ASSERT_FALSE(wave.empty());
    settle();
    const PackCompiler &compiler = *target().compiler();
    const std::uint64_t kib = compiler.wholeWaveToBeInstalled();
    EXPECT_GT(kib, 0u);
    const std::uint64_t voiceBytes = compiler.voiceParameterToBeInstalled();

    target().unselect(wave);
    settle();
    EXPECT_EQ(compiler.wholeWaveToBeInstalled(), 0u) << "the anonymous voice no longer plays it";
    target().select(wave);
    settle();
    EXPECT_EQ(compiler.wholeWaveToBeInstalled(), kib);
    EXPECT_EQ(compiler.voiceParameterToBeInstalled(), voiceBytes);
}

// A target set aside for another and opened again compiles its selection
// again: its installation file is the one it wrote before, byte for byte
// but for the installation's own number.
TEST_F(TargetEndToEnd, ATargetOpenedAgainAfterAnotherWritesTheSameInstallation)
{
    arvena(QStringLiteral("AR-1"), 40);
    arvena(QStringLiteral("AR-2"), 40);
    start();
    const std::string packKey = pack("Demo");
    const std::string song = item(packKey, "Song", "mid", "MThd-song");
    const std::string lead = voice(packKey, "Lead");
    ASSERT_TRUE(open("AR-1"));
    const std::string wave = userWave("Kick.wav", 3000);
    ASSERT_FALSE(wave.empty());
    target().select(song);
    target().select(lead);
    settle();
    ASSERT_EQ(exportPack(out("first.ppi"), false, false, false).code, Export::SUCCESS);

    ASSERT_TRUE(open("AR-2"));
    target().select(lead);
    settle();
    ASSERT_EQ(exportPack(out("other.ppi"), false, false, false).code, Export::SUCCESS);

    ASSERT_TRUE(open("AR-1"));
    settle();
    ASSERT_EQ(exportPack(out("again.ppi"), false, false, false).code, Export::SUCCESS);

    // Every chunk alike; in the header, everything but the XPID.
    const std::vector<TargetEndToEndTopChunk> first = chunksOf(out("first.ppi"));
    const std::vector<TargetEndToEndTopChunk> again = chunksOf(out("again.ppi"));
    ASSERT_EQ(idsOf(again), idsOf(first));
    ASSERT_GE(first.size(), 4u) << "header, waves, voices and pack";
    for (std::size_t at = 1; at < first.size(); ++at)
        EXPECT_TRUE(again[at].body == first[at].body) << first[at].id;
    std::vector<TargetEndToEndTopChunk> header = inside(first.front().body, 4);
    std::vector<TargetEndToEndTopChunk> headerAgain = inside(again.front().body, 4);
    ASSERT_EQ(idsOf(headerAgain), idsOf(header));
    for (std::size_t at = 0; at < header.size(); ++at) {
        if (header[at].id != "XPID") {
            EXPECT_TRUE(headerAgain[at].body == header[at].body) << header[at].id;
        }
    }
}
