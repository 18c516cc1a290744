// A pack file imported into the library as the pack import stores it: its
// entries, every item under a name of its own, the user waves it carries
// added to the user-wave store, and its voices relinked (pointed at the
// waves imported with them, given the pack's LSB, moved off programs that
// are taken). The stores are in memory (MemoryStore.h), made afresh for
// each input, under the library's own data sources. The first byte of an input chooses: bit 7 appends
// to a pack that holds a voice already (else a new pack is made), the low
// bits are the LSB; the rest is the pack file. Voices are of the voice
// library's test type.

#include "FuzzTarget.h"
#include "PackBytes.h"
#include "MemoryStore.h"

#include "WavTestCodec.h"
#include "application/pack-file/PackFile.h"
#include "application/pack-file/VoiceFiles.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfStreams.h"
#include "application/waves/WavesDataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "foundation/core/Progress.h"
#include "foundation/core/VoiceContentReader.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "wave-tools/WaveCodec.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace {

using namespace Application;

// The library's two stores, in memory.
struct Library {
    Library()
        : packs(std::make_shared<DataSource>(std::make_shared<Fuzz::MemoryStore>())),
          waves(std::make_shared<Waves::DataSource>(
              std::make_shared<Fuzz::MemoryStore>(Fuzz::MemoryStore::PackKeys::Title)))
    {
        packs->open();
    }
    PackFile::DataSource source() const { return {packs.get(), waves.get()}; }
    std::string pack(const std::string &title)
    {
        const auto blob = packs->insert("", Database::Tag(title, "", "", ""));
        packs->commit();
        return blob ? blob->key() : std::string();
    }
    std::string item(const std::string &pack, const std::string &title, const std::string &type,
                     const std::string &bytes)
    {
        std::istringstream in(bytes);
        const auto blob = Database::Manipulator::import(*packs, in, Database::Tag(title, type, "", ""), pack);
        packs->commit();
        return blob ? blob->key() : std::string();
    }
    std::string wave(const std::string &title, std::uint16_t channels)
    {
        std::istringstream in(ApplicationTest::makeWav(channels, 44100, 16, 16));
        const auto blob = Database::Manipulator::import(*waves, in, Database::Tag(title, "s", "", ""), "");
        waves->commit();
        return blob ? blob->key() : std::string();
    }

    std::shared_ptr<DataSource> packs;
    std::shared_ptr<Waves::DataSource> waves;
};

// A voice file of the test type numbered msb/lsb/program whose key bank
// plays the wave keys.
std::string voiceFile(unsigned msb, unsigned lsb, unsigned program, const std::vector<std::string> &keys)
{
    VsfTest::VOICEDATA_TEST voice(VsfParts::StreamFactory::Empty::instance());
    voice.Information().voiceMsb = std::uint8_t(msb);
    voice.Information().voiceLsb = std::uint8_t(lsb);
    voice.Information().voicePcNum = std::uint8_t(program);
    voice.VoiceCommon();
    voice.GetpVcCmn()->CreateVoiceElement(0);
    if (!keys.empty()) {
        voice.CreateWaveform(0);
        VSF::WAVEFORM *waveform = voice.GetpWvfm(0);
        waveform->Keybank(0);
        for (std::size_t slot = 0; slot < keys.size(); ++slot)
            waveform->Sample(0, std::uint8_t(slot)).waveFile = keys[slot];
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Fuzz::quiet();
    // The program's paths are read from the application object.
    static int argc = 1;
    static char name[] = "fuzz_packfile_import";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    WaveTools::installWaveCodec();
    VsfTest::RegisterTestVoiceType();
    PackFile::Voices::setOpener(nullptr);
    ContentTraits::setVoiceContentReader(std::make_shared<ContentTraits::VsfVoiceContentReader>());
}

} // namespace

namespace Fuzz {

namespace {

// The pack file of the given items of a library's pack, written by the
// export.
std::string exported(Library &library, const std::string &pack, const std::vector<std::string> &items)
{
    std::ostringstream out;
    BasicProgress progress;
    PackFile::save(library.source(), pack, items, out, progress);
    return out.str();
}

std::string seed(std::uint8_t choice, const std::string &file)
{
    return std::string(1, char(choice)) + file;
}

} // namespace

std::vector<Seed> seeds()
{
    setUp();
    Library library;
    const std::string pack = library.pack("Band");
    const std::string mono = library.wave("Kick", 1);
    const std::string stereo = library.wave("Pad", 2);
    const std::string packWave = library.item(pack, "Snare", "wav", ApplicationTest::makeWav(1, 44100, 16, 24));
    const std::string lead = library.item(
        pack, "Lead", "uvf", voiceFile(63, 2, 0, {mono + "/0", stereo + "/1", PackFile::PacksKey::toPublic(packWave)}));
    const std::string second = library.item(pack, "Second", "uvf", voiceFile(63, 2, 0, {mono + "/0"}));
    const std::string kit = library.item(pack, "Kit", "uvf", voiceFile(62, 2, 5, {stereo + "/0"}));
    const std::string style = library.item(pack, "Ballad", "sty", "style-bytes");
    // One or two voices a file: each voice file is some kilobytes of text,
    // and the fuzzer's inputs grow as large as its seeds.
    std::vector<Seed> out = {
        {"voice-and-waves.ppf", seed(2, exported(library, pack, {lead, packWave}))},
        {"append-voices.ppf", seed(0x80 | 7, exported(library, pack, {second, style}))},
        {"drum-kit.ppf", seed(9, exported(library, pack, {kit}))},
        {"style-only.ppf", seed(3, exported(library, pack, {style}))},
        {"pack-only.ppf", seed(0x80, exported(library, pack, {}))},
    };
    return out;
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    Library library;
    const bool append = data[0] & 0x80;
    const std::uint8_t lsb = data[0] & 0x7F;
    std::string pack, taken;
    if (append) {
        // The voice already in the pack (bank 63, program 0), made once per
        // LSB.
        static std::string voices[128];
        if (voices[lsb].empty())
            voices[lsb] = voiceFile(63, lsb, 0, {});
        pack = library.pack("Existing");
        taken = library.item(pack, "Taken", "uvf", voices[lsb]);
    }
    std::istringstream in(std::string(reinterpret_cast<const char *>(data) + 1, size - 1));
    const std::size_t packsBefore = append ? 1 : 0, wavesBefore = 0;
    // The import's work stays on the calling thread: a reading thread and
    // workers started for every input would cost more than the import.
    PackFile::Importer importer(*library.packs, *library.waves, PackFile::Importer::Threads::CallingOnly);
    BasicProgress progress;
    // The slot the pack's voice takes, given as the pack's model gives it
    // to the import: the same voice, not of the input, is not read again
    // for every input.
    PackFile::Importer::PresentBank present;
    if (append) {
        std::vector<std::string> &bank = present[63];
        bank.resize(128);
        bank[0] = taken;
    }
    bool failed = false;
    try {
        const int result =
            append ? importer.append(pack, in, lsb, progress, &present) : importer.load(in, lsb, progress);
        if (result != 0)
            failed = true;
    } catch (const std::exception &) {
        // A refused file may end the import by an exception, which the
        // command reports.
        failed = true;
    }
    // A failed import leaves the library as it was: the packs it held (the
    // pack appended to with its one item), the user waves it held.
    if (failed) {
        std::vector<Database::KeyType> waves;
        if (const auto root = library.waves->query("oo"))
            root->ownership().childs(&waves);
        library.packs->cache();
        if (append)
            library.packs->cache(pack);
        if (library.packs->catalogue().size() != packsBefore || waves.size() != wavesBefore ||
            (append && library.packs->size(pack) != 1)) {
            std::fprintf(stderr, "a failed import changed the library: %zu packs, %zu waves\n",
                         library.packs->catalogue().size(), waves.size());
            std::abort();
        }
    }
    return 0;
}
