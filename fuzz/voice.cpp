// A voice file read as the library opens a stored voice (the whole voice of
// whatever type it names, its version read on the way), written back.

#include "FuzzTarget.h"

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "vsf/voice-base/vsf_factory.h"

#include <sstream>

namespace Fuzz {

namespace {

std::string written(const std::unique_ptr<VSF::VOICEDATA> &voice)
{
    std::ostringstream out;
    if (voice)
        voice->Output(out);
    return out.str();
}

} // namespace

std::vector<Seed> seeds()
{
    using Application::VsfFacade::Uneditable::nowaves;
    using VSF::FACTORY;
    // Voices of one and two elements: every kind of record a voice holds is
    // there, and an input of a few kilobytes reads in a fraction of the time
    // of a full voice.
    return {
        {"universal-1.uvf", written(FACTORY::CreateUVFBlock(
                                FACTORY::CreateEmptyVoiceData(FACTORY::UNIVERSAL_TYPE_TEXT, false, nowaves()), 1,
                                "Fresh"))},
        {"universal-2.uvf", written(FACTORY::CreateUVFBlock(
                                FACTORY::CreateEmptyVoiceData(FACTORY::UNIVERSAL_TYPE_TEXT, false, nowaves()), 2,
                                "Fresh"))},
        {"drum-kit-2.uvf", written(FACTORY::CreateDrumKitVoiceData(2, nowaves(), "Kit"))},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quiet();
    Application::VsfFacade::startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace Application::VsfFacade;
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    try {
        const std::unique_ptr<VSF::VOICEDATA> voice = Uneditable::open(in);
        if (voice) {
            std::ostringstream out;
            voice->Output(out);
        }
    } catch (const std::exception &) {
        // A reader may refuse a voice by an exception; the voice is not kept.
    }
    return 0;
}
