// A SoundFont 2 bank converted twice into memory, in the converter's own
// layout and in the voice library's, as the import converts it: every voice
// the library's layout holds is byte for byte what the voice library writes
// of the converter's voice (read and written back), every voice left in the
// converter's layout and every wave file is the same in both. The import
// stores the library's layout as it stands: this is what keeps that second
// writer of the voice format equal to the library's own. A difference
// aborts, naming the file.

#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "application/pack-file/FolderPack.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "importers/sf2_convert.h"
#include "importers/sf2_files.h"
#include "importers/support/BankWriter.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace Fuzz {

namespace {

using ImportersTest::Bank;
using ImportersTest::range;
using ImportersTest::Zone;

// Normal and drum voices over waves shared, cut, paired and keyed, and
// names with the characters the two layouts escape differently.
Bank mixed()
{
    Bank b;
    b.name = "Layout Bank";
    b.frames.resize(4000);
    b.addMixedParts(22050);
    b.presets.push_back({"Grand", 0, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"Strings", 48, 0, {Zone{{{41, 1}}}, Zone{{range(44, 1, 60), {0, 7}, {41, 0}}}}});
    b.presets.push_back({"R&B <Bass>", 33, 0, {Zone{{{41, 0}, {51, 3}, {48, 200}}}}});
    b.presets.push_back({"Player's Organ", 17, 0, {Zone{{{41, 1}, {8, 6000}, {9, 300}, {26, 0}}}}});
    b.presets.push_back({"Standard Kit", 0, 128, {Zone{{{41, 2}}}}});
    b.presets.push_back({"Room & Hall", 8, 128, {Zone{{{41, 2}, {16, 500}, {57, 300}}}}});
    return b;
}

Bank stereoPanned()
{
    Bank b = Bank::simple();
    b.samples[0].type = 4;
    b.samples[0].link = 1;
    b.samples.push_back(ImportersTest::Sample{"Right", 100, 200, 110, 190, 44100, 60, 0, 0, 2});
    b.instruments[0].zones = {{{range(43, 0, 127), {17, std::uint16_t(-500)}, {53, 0}}},
                              {{range(43, 0, 127), {17, 500}, {53, 1}}}};
    b.presets[0].zones[0].gens.insert(b.presets[0].zones[0].gens.begin(), {17, 250});
    return b;
}

// Stereo sides that play alone (a link past the samples, a link to a
// sample no zone plays, a kit side whose link does not link back), a kit's
// zone over the whole keyboard and names that cleaning changes.
Bank aloneSides()
{
    Bank b = mixed();
    b.samples[1].link = 300;
    b.samples.push_back(ImportersTest::Sample{"Side/Only", 100, 200, 110, 190, 44100, 60, 0, 3, 4});
    b.instruments.push_back({"Alone", {Zone{{{17, 200}, {53, 4}}}}});
    b.presets.push_back({"Caf\xE9 .Alone\x01", 20, 0, {Zone{{{41, 3}}}}});
    b.presets.push_back({"Caf\xE9 .Alone\x02", 21, 0, {Zone{{{41, 3}}}}});
    b.presets.push_back({"Whole Kit", 16, 128, {Zone{{{41, 1}}}, Zone{{range(43, 0, 127), {41, 3}}}}});
    return b;
}

} // namespace

std::vector<Seed> seeds()
{
    return {{"simple.sf2", Bank::simple().bytes()},
            {"mixed.sf2", mixed().bytes()},
            {"stereo-panned.sf2", stereoPanned().bytes()},
            {"alone-sides.sf2", aloneSides().bytes()}};
}

} // namespace Fuzz

namespace {

// Every file of one conversion of the bank into memory, by name.
std::map<std::string, std::string> converted(const std::string &bank, bool libraryLayout)
{
    Importers::sf2_MemoryFiles memory;
    std::map<std::string, std::string> files;
    if (Importers::sf2_Convert(bank, "held", std::string(), "APCp", "uvf", Importers::sf2_Callbacks(), 1, &memory,
                               libraryLayout) != 0)
        return files;
    for (const std::string &path : memory.paths("held/")) {
        const char *data = nullptr;
        std::size_t size = 0;
        if (memory.find(path, &data, &size))
            files[path.substr(5)] = std::string(data, size);
    }
    return files;
}

// The voice as the voice library writes it back; empty when it reads none.
std::string rendered(const std::string &bytes)
{
    const std::unique_ptr<VSF::VOICEDATA> voice = Application::PackFile::FolderPack::readVoice(
        QByteArray::fromRawData(bytes.data(), int(bytes.size())));
    return voice ? voice->Text() : std::string();
}

[[noreturn]] void differs(const std::string &name, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", name.c_str(), what);
    std::abort();
}

bool isVoice(const std::string &name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".uvf") == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quiet();
    Importers::sf2_Init();
    Application::VsfFacade::startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fuzz::MemoryFile file;
    if (!file.assign(data, size))
        return 0;
    const std::map<std::string, std::string> own = converted(file.path(), false);
    const std::map<std::string, std::string> library = converted(file.path(), true);
    if (own.size() != library.size())
        differs("the bank", "the two layouts make different files");
    for (const auto &entry : own) {
        const auto other = library.find(entry.first);
        if (other == library.end())
            differs(entry.first, "not made in the library's layout");
        if (!isVoice(entry.first) || other->second.compare(0, 5, "<?xml") != 0) {
            if (other->second != entry.second)
                differs(entry.first, "differs between the two layouts");
            continue;
        }
        if (other->second != rendered(entry.second))
            differs(entry.first, "is not what the voice library writes of the converter's voice");
    }
    return 0;
}
