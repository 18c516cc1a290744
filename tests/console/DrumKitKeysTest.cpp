// Where a new drum kit's keys lie, and what an export for a model of 79 drum
// keys says of a kit beyond them: a new kit of the console's 79 elements
// lies on the instruments' drum keys, C#-1 to G5, waveform n on key n + 13,
// and is written whole; a kit of 128 keys, or one stored with the keys new
// kits had before (waveform n on key n), is shrunk to the model's keys, and
// the export says so as the window does, with the kit's name.
#include "ConsoleFixture.h"
#include "application/support/ProgramWiring.h"

#include "application/pack/DataModelPack.h"
#include "application/pack/VoiceTypes.h"
#include "application/voice/VsfFacade.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"

#include <map>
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

    ApplicationTest::ProgramWiring wiring;
};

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
