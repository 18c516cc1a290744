// Where a new drum kit's keys lie, and what an export for a model of 79 drum
// keys says of a kit beyond them: a new kit of the console's 79 elements
// lies on the instruments' drum keys, C#-1 to G5, waveform n on key n + 13,
// and is written whole; a kit of 128 keys, or one stored with the keys new
// kits had before (waveform n on key n), is shrunk to the model's keys, and
// the export says so as the window does, with the kit's name.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"
#include "importers/support/BankWriter.h"

#include "application/pack/DataModelPack.h"
#include "application/pack/VoiceTypes.h"
#include "application/voice/VsfFacade.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *const kShrunk =
    "The selected keyboard does not support 128-note Drum Kits. All unsupported Drum Keys were deleted.";

class DrumKitKeys : public ConsoleTest::Console {
protected:
    // The stored kit of the open pack titled `title`: the key of each of its
    // elements and the waveform that element plays (-1 for none).
    std::map<int, int> keysOf(const std::string &title)
    {
        std::map<int, int> keys;
        const Application::DataModelPack &pack = *facade.data.model.pack;
        for (unsigned long row = 0; row < pack.size(); ++row) {
            if (pack.query(row).tag.title != title)
                continue;
            const auto item = facade.data.source.pack->query(pack.query(row).key);
            const auto in = item ? item->reader() : nullptr;
            const auto voice = in ? Application::VsfFacade::Uneditable::open(*in) : nullptr;
            if (!voice)
                return keys;
            for (std::int32_t e = voice->BeginVoiceElementNumber(); e >= 0; e = voice->NextVoiceElementNumber(e)) {
                const VSF::UVF_VOICE_ELEMENT &element = voice->GetpVcCmn()->GetpVcElm(e)->GetData();
                EXPECT_EQ(element.noteLimitLo, element.noteLimitHi) << title << " element " << e;
                keys[element.noteLimitLo] = voice->GetWaveformNumElementOscBlock(e);
            }
        }
        return keys;
    }

    // A kit file laid out as a new kit of 79 elements was before they lay on
    // the drum keys: 128 keys, the factory's 79 waveforms on keys 0 to 78.
    std::string formerKit()
    {
        auto kit = VSF::FACTORY::CreateDrumKitVoiceData(79, Application::VsfFacade::Uneditable::nowaves(), "");
        Application::VoiceTraits::Type<Application::ContentId::DRUM>::bare(
            dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(kit.get()), 128);
        kit->Information().createdOnKt = 1;
        kit->Information().voiceMsb = 62;
        std::ostringstream out;
        kit->Output(out);
        return write("Former.uvf", out.str());
    }

    std::vector<std::string> exported(const char *name)
    {
        return lines(("target-export-pack " + dir.filePath(QString::fromLatin1(name)).toStdString()).c_str());
    }
    std::string done(const char *name) const
    {
        return "done:target-export-pack " + dir.filePath(QString::fromLatin1(name)).toStdString();
    }

    // A bank whose one preset, in the drum bank 128, plays a short sine of
    // its own on each of `keys`; its path.
    std::string drumBank(const std::string &name, const std::vector<int> &keys)
    {
        ImportersTest::Bank bank;
        bank.name = name;
        constexpr std::uint32_t spacing = 256, length = 150;
        bank.frames.assign(keys.size() * spacing, 0);
        ImportersTest::Instrument instrument{"Kit", {}};
        for (std::size_t k = 0; k < keys.size(); ++k) {
            for (std::uint32_t f = 0; f < length; ++f)
                bank.frames[k * spacing + f] = std::int16_t(8000.0 * std::sin(0.05 * double(k + 1) * f));
            ImportersTest::Sample sample;
            sample.name = "Drum " + std::to_string(keys[k]);
            sample.start = std::uint32_t(k) * spacing;
            sample.end = sample.start + length;
            sample.loopStart = sample.start + 10;
            sample.loopEnd = sample.start + 140;
            bank.samples.push_back(sample);
            ImportersTest::Zone zone;
            zone.gens.push_back(ImportersTest::range(43, keys[k], keys[k]));
            zone.gens.push_back({53, std::uint16_t(k)});
            instrument.zones.push_back(zone);
        }
        bank.instruments.push_back(instrument);
        ImportersTest::Zone presetZone;
        presetZone.gens.push_back({41, 0});
        bank.presets.push_back({"Kit", 0, 128, {presetZone}});
        const std::string path = dir.filePath(QString::fromStdString(name + ".sf2")).toStdString();
        bank.write(path);
        return path;
    }

    // Opens the kit, runs each line, which must print what is given with
    // it, and saves the kit.
    void editAndSave(const std::string &title, const std::vector<std::pair<std::string, std::string>> &steps)
    {
        ASSERT_EQ(run(("voice-open " + title).c_str()), "done:voice-open " + title + "\n");
        for (const auto &step : steps)
            ASSERT_EQ(run(step.first.c_str()), step.second) << step.first;
        ASSERT_EQ(run("voice-save"), "done:voice-save\n");
        ASSERT_EQ(run("voice-close"), "done:voice-close\n");
    }

    // An Arvena (79 drum keys) that holds 64 MiB of waves, opened as the
    // install target.
    void arvenaWithWaves()
    {
        write("profile/Instruments.ini", "[ARV-1]\nModelName=Arvena\nID=ARV-1\nVoiceWaveRomSize=64\n");
        facade.instruments.open(profile() + QStringLiteral("/Instruments.ini"));
        run("device-open");
        ASSERT_EQ(run("target-open ARV-1"), "done:target-open Arvena ARV-1\n");
    }

    ApplicationTest::ProgramWiring wiring;
};

// The keys of a stored kit's elements.
std::set<int> keySet(const std::map<int, int> &keys)
{
    std::set<int> out;
    for (const auto &key : keys)
        out.insert(key.first);
    return out;
}

std::map<int, int> layout(int firstKey, int keys, int waveforms)
{
    std::map<int, int> out;
    for (int n = 0; n < keys; ++n)
        out[firstKey + n] = n < waveforms ? n : -1;
    return out;
}

} // namespace

TEST_F(DrumKitKeys, ANewKitLiesOnTheDrumKeysAndOnlyAKitBeyondThemIsShrunk)
{
    instruments({{"ARV-1", "Arvena"}, {"ZW-1", "ZELTA-W50"}});
    run("device-open");
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    ASSERT_EQ(run("pack-create-drum Kit"), "done:pack-create-drum Kit\n");
    ASSERT_EQ(run("pack-create-drum Full 128"), "done:pack-create-drum Full\n");
    const std::string former = formerKit();
    ASSERT_EQ(run(("pack-import-item " + former).c_str()), "done:pack-import-item " + former + "\n");

    EXPECT_EQ(keysOf("Kit"), layout(13, 79, 79));
    EXPECT_EQ(keysOf("Full"), layout(0, 128, 128));
    EXPECT_EQ(keysOf("Former"), layout(0, 128, 79)) << "a stored kit is read as it is";

    // For the 79 keys of an Arvena: the new kit alone is written as it is;
    // each kit beyond its keys is named, in the order they were selected.
    ASSERT_EQ(run("target-open ARV-1"), "done:target-open Arvena ARV-1\n");
    ASSERT_EQ(run("pack-touch-item Kit"), "done:pack-touch-item Kit\n");
    EXPECT_EQ(exported("kit.ppi"), std::vector<std::string>{done("kit.ppi")});
    ASSERT_EQ(run("pack-touch-item Full"), "done:pack-touch-item Full\n");
    ASSERT_EQ(run("pack-touch-item Former"), "done:pack-touch-item Former\n");
    EXPECT_EQ(exported("all.ppi"), (std::vector<std::string>{"warning:target-export-pack Full: " + std::string(kShrunk),
                                                             "warning:target-export-pack Former: " + std::string(kShrunk),
                                                             done("all.ppi")}));
    // The kits in the library are as they were.
    EXPECT_EQ(keysOf("Full"), layout(0, 128, 128));
    EXPECT_EQ(keysOf("Former"), layout(0, 128, 79));

    // A model of 128 drum keys shrinks none.
    ASSERT_EQ(run("target-open ZW-1"), "done:target-open ZELTA-W50 ZW-1\n");
    for (const char *kit : {"Kit", "Full", "Former"})
        ASSERT_EQ(run((std::string("pack-touch-item ") + kit).c_str()), std::string("done:pack-touch-item ") + kit + "\n");
    EXPECT_EQ(exported("wide.ppi"), std::vector<std::string>{done("wide.ppi")});
}

// The voice editor shows every key of a kit, and gives a key the kit lacks
// an element of its own while it is open; a save stores the kit's own keys
// and only those the user gave a wave, so a kit of the 79 drum keys opened
// and saved stays one, and an export for a model of 79 keys writes it whole.
TEST_F(DrumKitKeys, OpeningAndSavingAKitKeepsItsKeys)
{
    ASSERT_NO_FATAL_FAILURE(arvenaWithWaves());
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    ASSERT_EQ(run("pack-create-drum Kit"), "done:pack-create-drum Kit\n");
    const std::map<int, int> stored = keysOf("Kit");
    ASSERT_EQ(stored, layout(13, 79, 79));

    ASSERT_NO_FATAL_FAILURE(editAndSave("Kit", {}));
    EXPECT_EQ(keysOf("Kit"), stored) << "open and save";
    ASSERT_EQ(run("voice-open Kit"), "done:voice-open Kit\n");
    EXPECT_NE(run("voice-view -p").find("elementNum=128\n"), std::string::npos) << "the editor shows every key";
    ASSERT_EQ(run("voice-close"), "done:voice-close\n");
    ASSERT_NO_FATAL_FAILURE(editAndSave(
        "Kit", {{"voice-parameter -e #13 Volume 9", "Volume=9\n"}, {"voice-parameter -e #100 Volume 9", "Volume=9\n"}}));
    EXPECT_EQ(keysOf("Kit"), stored) << "an edit of a key, and of a key without a wave";
    ASSERT_EQ(run("voice-open Kit"), "done:voice-open Kit\n");
    EXPECT_EQ(run("voice-parameter -e #13 Volume"), "Volume=9\n") << "the edit of the kit's key was stored";
    ASSERT_EQ(run("voice-close"), "done:voice-close\n");

    ASSERT_EQ(run("pack-touch-item Kit"), "done:pack-touch-item Kit\n");
    EXPECT_EQ(exported("kit.ppi"), std::vector<std::string>{done("kit.ppi")}) << "the kit has the model's keys";

    // A wave given to a key below C#-1 adds that key alone; the kit then
    // reaches beyond the 79 keys, and the export says so.
    const std::string tom = write("Tom.wav", ConsoleTest::makeWav(2000).toStdString());
    ASSERT_NO_FATAL_FAILURE(
        editAndSave("Kit", {{"voice-add-bank -e #5 " + tom, "done:voice-add-bank element #5 bank #0\n"}}));
    std::set<int> keys = keySet(stored);
    keys.insert(5);
    EXPECT_EQ(keySet(keysOf("Kit")), keys);
    EXPECT_GE(keysOf("Kit")[5], 0) << "key 5 plays a waveform of its own";
    EXPECT_EQ(exported("wide.ppi"), (std::vector<std::string>{"warning:target-export-pack Kit: " + std::string(kShrunk),
                                                              done("wide.ppi")}));

    // An element pasted onto a key without one adds that key.
    ASSERT_NO_FATAL_FAILURE(editAndSave("Kit", {{"voice-copy-element #5", "done:voice-copy-element #5\n"},
                                                {"voice-paste-element #100", "done:voice-paste-element #100\n"}}));
    keys.insert(100);
    EXPECT_EQ(keySet(keysOf("Kit")), keys);
}

// A kit a SoundFont bank brought holds its zones' keys alone; opened and
// saved it holds them still, and its export for a model of 79 keys says
// nothing of keys it never had.
TEST_F(DrumKitKeys, AnImportedKitKeepsItsKeysThroughOpenAndSave)
{
    ASSERT_NO_FATAL_FAILURE(arvenaWithWaves());
    const std::string bank = drumBank("Drums", {36, 38, 42, 46});
    const std::vector<std::string> imported = lines(("root-import-pack " + bank).c_str());
    ASSERT_FALSE(imported.empty());
    ASSERT_EQ(imported.back().rfind("done:root-import-pack", 0), 0u) << imported.back();
    ASSERT_EQ(run("pack-open Drums"), "done:pack-open Drums\n");
    const std::map<int, int> stored = keysOf("Kit");
    for (int key : {36, 38, 42, 46})
        EXPECT_EQ(stored.count(key), 1u) << key;
    ASSERT_LT(stored.size(), 128u) << "the imported kit lacks keys";

    ASSERT_NO_FATAL_FAILURE(editAndSave("Kit", {}));
    EXPECT_EQ(keysOf("Kit"), stored);
    ASSERT_NO_FATAL_FAILURE(editAndSave("Kit", {{"voice-parameter -e #38 Volume 9", "Volume=9\n"}}));
    EXPECT_EQ(keysOf("Kit"), stored);
    ASSERT_EQ(run("pack-touch-item Kit"), "done:pack-touch-item Kit\n");
    EXPECT_EQ(exported("drums.ppi"), std::vector<std::string>{done("drums.ppi")});
}
