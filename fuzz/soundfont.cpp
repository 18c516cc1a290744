// A SoundFont 2 bank read as an import reads it: the walk of its chunks, its
// records, every preset's and instrument's zones and the sample data behind
// its sample headers. (The conversion's writing of voices and waves is not
// run: it would be most of the time of each input.)

#include "FuzzTarget.h"
#include "ScratchFile.h"

#include <cstdio>

#include "importers/sf2_convert.h"
#include "importers/support/BankWriter.h"

namespace Fuzz {

using ImportersTest::Bank;
using ImportersTest::Gen;

std::vector<Seed> seeds()
{
    Bank looped = Bank::simple({{54, 1}, {43, 0x7F00}}, {{8, 2000}});
    Bank layered = Bank::simple();
    layered.samples.push_back(ImportersTest::Sample{"Right", 100, 200, 110, 190, 22050, 64, -5, 0, 2});
    layered.instruments[0].zones.push_back({{ImportersTest::range(43, 60, 127), {53, 1}}});
    Bank drum = Bank::simple();
    drum.presets[0].bank = 128;
    Bank nameless = Bank::simple();
    nameless.withName = false;
    return {
        {"simple.sf2", Bank::simple().bytes()}, {"looped.sf2", looped.bytes()},
        {"layered.sf2", layered.bytes()},       {"drum.sf2", drum.bytes()},
        {"nameless.sf2", nameless.bytes()},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Importers::sf2_Init();
    return 0;
}

namespace {

using namespace Importers;

// The zones of one preset or instrument: bags [first, next), each bag's
// generators applied to a zone as the conversion applies them.
void zones(sf2_Bank &bank, bool preset, std::uint32_t first, std::uint32_t next)
{
    for (std::uint32_t b = first; b < next && !bank.failed(); ++b) {
        const sf2_Bag bag = preset ? bank.presetBag(b) : bank.instrumentBag(b);
        const sf2_Bag end = preset ? bank.presetBag(b + 1) : bank.instrumentBag(b + 1);
        sf2_Levels levels{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
        sf2_Zone &zone = preset ? levels.preset : levels.instrument;
        for (std::uint32_t g = bag.genIndex; g < end.genIndex && !bank.failed(); ++g)
            sf2_TranslateGen(zone, preset ? bank.presetGen(g) : bank.instrumentGen(g), preset);
        for (std::uint32_t m = bag.modIndex; m < end.modIndex && !bank.failed(); ++m)
            bank.modulator(preset ? PMOD : IMOD, m);
        sf2_CalcFinalZoneValue(levels, sf2_DefaultZone());
    }
}

} // namespace

// The bank read as the conversion reads it, without writing voices: its
// structure, name, every record and zone, and the sample data of every
// sample header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fuzz::MemoryFile file;
    static std::FILE *sink = std::fopen("/dev/null", "wb");
    if (!file.assign(data, size) || !sink)
        return 0;
    sf2_Bank bank(file.path());
    if (!bank.isOpen() || !bank.checkStructure())
        return 0;
    std::string name;
    bool ok = true;
    bank.bankName(name, ok);
    const std::uint32_t presets = bank.count(PHDR) - 1;
    for (std::uint32_t p = 0; p < presets && p < 256 && !bank.failed(); ++p) {
        sf2_PresetHeader header = bank.presetHeader(p);
        sf2_CutEndSpaceStr(header.name);
        sf2_CleanName(header.name);
        zones(bank, true, header.bagIndex, bank.presetHeader(p + 1).bagIndex);
    }
    const std::uint32_t instruments = bank.count(INST) - 1;
    for (std::uint32_t i = 0; i < instruments && i < 256 && !bank.failed(); ++i)
        zones(bank, false, bank.instrument(i).bagIndex, bank.instrument(i + 1).bagIndex);
    const std::uint32_t samples = bank.count(SHDR) - 1;
    for (std::uint32_t s = 0; s < samples && s < 256 && !bank.failed(); ++s) {
        sf2_SampleHeader header = bank.sampleHeader(s);
        sf2_FixSampleHeader(header);
        bank.copyFrames(header.start, header.end, sink);
    }
    return 0;
}
