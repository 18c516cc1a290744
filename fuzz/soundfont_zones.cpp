// A SoundFont 2 bank's presets built into voices as the conversion builds
// them: for every usable preset its zone placements (each preset zone over
// the zones of its instrument), then the drum kit's keys or the normal
// voice's elements with their stereo partners. Wave files are not written
// (the effects here only number the cut waves), so each input costs the
// walks alone.

#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "importers/sf2_convert.h"
#include "importers/support/BankWriter.h"

#include <cstring>
#include <memory>

namespace Fuzz {

namespace {

using ImportersTest::Bank;
using ImportersTest::range;

Bank stereoPair()
{
    Bank bank = Bank::simple();
    bank.samples[0].type = 4;
    bank.samples[0].link = 1;
    bank.samples.push_back(ImportersTest::Sample{"Right", 100, 200, 110, 190, 44100, 60, 0, 0, 2});
    bank.instruments[0].zones.push_back({{range(43, 0, 127), {53, 1}}});
    return bank;
}

Bank drumKit()
{
    Bank bank = Bank::simple();
    bank.presets[0].bank = 128;
    bank.instruments[0].zones = {{{range(43, 36, 38), {53, 0}}}, {{range(43, 40, 40), {46, 40}, {53, 0}}}};
    return bank;
}

Bank layered()
{
    // Preset zones of two velocity ranges over an instrument with a global
    // zone and zones split by key.
    Bank bank = Bank::simple();
    bank.instruments[0].zones = {{{{17, 500}}},
                                 {{range(43, 0, 59), {53, 0}}},
                                 {{range(43, 60, 127), {58, 72}, {53, 0}}}};
    bank.presets[0].zones = {{{range(44, 0, 63), {41, 0}}}, {{range(44, 64, 127), {48, 100}, {41, 0}}}};
    return bank;
}

Bank cutWave()
{
    // Address offsets make a wave of their own.
    return Bank::simple({{0, 10}, {1, 0xFFF6}});
}

} // namespace

std::vector<Seed> seeds()
{
    return {{"simple.sf2", Bank::simple().bytes()},
            {"stereo.sf2", stereoPair().bytes()},
            {"drums.sf2", drumKit().bytes()},
            {"layered.sf2", layered().bytes()},
            {"cut-wave.sf2", cutWave().bytes()}};
}

} // namespace Fuzz

namespace {

using namespace Importers;

// The build's effects without the files: the log and the wave files are
// dropped, cut waves numbered as the conversion numbers them.
class Numbering final : public sf2_Effects {
public:
    void log(sf2_Context &, const std::string &) override {}
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        if (c.nextWaveIndex >= SF2_MAX_WAVES)
            return false;
        index = c.nextWaveIndex++;
        return true;
    }
    int wave(sf2_Context &, std::uint32_t, sf2_SampleHeader &, bool, bool) override { return 0; }
    int progress(sf2_Context &, const char *) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Importers::sf2_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fuzz::MemoryFile file;
    if (!file.assign(data, size))
        return 0;
    sf2_Bank bank(file.path());
    if (!bank.isOpen() || !bank.checkStructure())
        return 0;
    // The conversion's checks before the voices: sample types, preset
    // numbers.
    const std::uint32_t samples = bank.count(SHDR) - 1;
    if (samples > SF2_MAX_WAVES)
        return 0;
    bool stereo = false;
    for (std::uint32_t s = 0; s < samples; ++s) {
        sf2_SampleHeader h = bank.sampleHeader(s);
        sf2_FixSampleHeader(h);
        if (h.sampleType == 2 || h.sampleType == 4 || h.sampleType == 8)
            stereo = true;
        else if (h.sampleType != 1)
            return 0;
    }
    Numbering effects;
    std::vector<sf2_Zone> shared;
    bool translated = false;
    const std::uint32_t presets = bank.count(PHDR) - 1;
    for (std::uint32_t p = 0; p < presets && p < 64 && !bank.failed(); ++p) {
        const sf2_PresetHeader h = bank.presetHeader(p);
        if (h.bank >= 256 || h.preset >= 128)
            continue;
        // A fresh context per preset, as the conversion resets its own; the
        // instrument zones translated by the first are shared by the rest.
        auto c = std::make_unique<sf2_Context>();
        c->bank = &bank;
        c->effects = &effects;
        c->stereo = stereo;
        c->nextWaveIndex = samples;
        c->defaults = sf2_DefaultZone();
        c->elementValues.fill(sf2_InitialCapture());
        c->keyValues.fill(sf2_InitialCapture());
        for (sf2_Levels &set : c->sets)
            set = sf2_Levels{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
        if (translated)
            c->sharedZones = &shared;
        std::memcpy(c->presetName, h.name, sizeof c->presetName);
        sf2_CleanName(c->presetName);
        c->drum = h.bank == 127 || h.bank == 128;
        sf2_MakeOneVoiceFile(*c, p);
        if (!translated) {
            shared = std::move(c->instrumentZones);
            translated = true;
        }
        if (c->outOfWaveIndexes || c->tooManyPlacements)
            break;
    }
    return 0;
}
