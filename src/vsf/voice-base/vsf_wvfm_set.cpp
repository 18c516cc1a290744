#include "vsf_wvfm_set.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace VSF {
namespace WAVEFORMS {

namespace {

WAVEFORM *Find(const WAVEFORM_MAP &waveforms, std::uint32_t number)
{
    const auto found = waveforms.find(number);
    return found == waveforms.end() ? nullptr : found->second.get();
}

}  // namespace

std::uint32_t NextWaveformNumber(const WAVEFORM_MAP &waveforms, std::uint32_t number)
{
    auto found = waveforms.find(number);
    if (found == waveforms.end() || ++found == waveforms.end())
        return NO_WAVEFORM;
    return found->first;
}

std::uint32_t PrevWaveformNumber(const WAVEFORM_MAP &waveforms, std::uint32_t number)
{
    const auto found = waveforms.find(number);
    if (found == waveforms.end() || found == waveforms.begin())
        return NO_WAVEFORM;
    return std::prev(found)->first;
}

std::int32_t BeginKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform)
{
    const WAVEFORM *w = Find(waveforms, waveform);
    if (!w || w->Keybanks().empty())
        return NO_KEYBANK;
    return static_cast<std::int32_t>(w->Keybanks().begin()->first);
}

std::int32_t EndKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform)
{
    const WAVEFORM *w = Find(waveforms, waveform);
    if (!w || w->Keybanks().empty())
        return NO_KEYBANK;
    return static_cast<std::int32_t>(w->Keybanks().rbegin()->first);
}

std::int32_t NextKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform, std::int32_t keybank)
{
    const WAVEFORM *w = Find(waveforms, waveform);
    if (!w || keybank < 0)
        return NO_KEYBANK;
    auto found = w->Keybanks().find(static_cast<std::uint32_t>(keybank));
    if (found == w->Keybanks().end() || ++found == w->Keybanks().end())
        return NO_KEYBANK;
    return static_cast<std::int32_t>(found->first);
}

std::int32_t PrevKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform, std::int32_t keybank)
{
    const WAVEFORM *w = Find(waveforms, waveform);
    if (!w || keybank < 0)
        return NO_KEYBANK;
    const auto found = w->Keybanks().find(static_cast<std::uint32_t>(keybank));
    if (found == w->Keybanks().end() || found == w->Keybanks().begin())
        return NO_KEYBANK;
    return static_cast<std::int32_t>(std::prev(found)->first);
}

bool CopyKeybank(const WAVEFORM_MAP &source, std::uint32_t fromWaveform, std::uint32_t fromKeybank,
                 WAVEFORM_MAP &target, std::uint32_t toWaveform, std::uint32_t toKeybank)
{
    const WAVEFORM *from = Find(source, fromWaveform);
    WAVEFORM *to = Find(target, toWaveform);
    if (!from || !from->HasKeybank(fromKeybank) || !to)
        return false;
    return to->CopyKeybank(*from, fromKeybank, toKeybank);
}

bool CreateSample(WAVEFORM_MAP &waveforms, std::uint32_t waveform, std::uint32_t keybank, std::uint8_t slot)
{
    WAVEFORM *w = Find(waveforms, waveform);
    return w && w->CreateSample(keybank, slot);
}

bool SetWavefile(WAVEFORM_MAP &waveforms, IOSTREAM_FACTORY &factory, std::uint32_t waveform,
                 std::uint32_t keybank, std::uint8_t slot, const std::string &name, ENUM_WAVEFORM kind)
{
    WAVEFORM *w = Find(waveforms, waveform);
    if (!w || !w->HasKeybank(keybank) || !w->Keybanks().at(keybank)->HasSample(slot))
        return false;
    WAVE_FILE file;
    if (!file.Load(name, factory, kind, false))
        return false;
    const bool result = w->SetWavefile(keybank, slot, file);

    KEYBANK &k = *w->Keybanks().at(keybank);
    static const UVF_POSITION slotPositions[KEYBANK::SAMPLE_SLOTS] = {POSITION_LEFT, POSITION_RIGHT,
                                                                      POSITION_CENTER, POSITION_REAR};
    if (slot == 0) {
        k.Sample(0).position = k.SampleCount() >= 2 ? POSITION_LEFT : POSITION_MONO;
    } else {
        if (k.HasSample(0))
            k.Sample(0).position = POSITION_LEFT;
        k.Sample(slot).position = slotPositions[slot];
    }
    return result;
}

namespace {

// Stores `in` whole, unchanged, as a new stream of the factory; its name, or
// none when the factory gives no stream.
bool StoreUnchanged(IOSTREAM_FACTORY &factory, std::istream &in, std::string &name)
{
    std::ostream *out = factory.CreateOStream();
    if (!out)
        return false;
    in.clear();
    in.seekg(0, std::ios::beg);
    std::copy(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), std::ostreambuf_iterator<char>(*out));
    name = factory.DestroyOStream(out);
    // A stream the factory could not keep has no name.
    return !name.empty();
}

}  // namespace

bool SetWave(WAVEFORM_MAP &waveforms, IOSTREAM_FACTORY &factory, std::uint32_t waveform, std::uint32_t keybank,
             std::istream &in, const std::function<bool()> &proceed)
{
    WAVEFORM *w = Find(waveforms, waveform);
    if (!w || !w->HasKeybank(keybank))
        return false;
    const std::unique_ptr<AUDIO_FILE> file = AUDIOFILE_FACTORY::CreateAudioFile(in);
    if (!file || !file->Load(in))
        return false;

    // Every channel is stored before any slot is bound: a channel that
    // cannot be stored leaves the key bank as it was.
    std::vector<std::string> names;
    if (file->IsKCFormat()) {
        std::string name;
        if (!StoreUnchanged(factory, in, name))
            return false;
        names.push_back(name);
    } else {
        const unsigned channels = file->GetChannels();
        if (channels == 0)
            return false;
        for (unsigned c = 0; c < channels; ++c) {
            std::ostream *out = factory.CreateOStream();
            if (!out)
                return false;
            const bool converted =
                CONVERT_AUDIOFILE::ConvertToKTWV(*file, *out, static_cast<unsigned short>(c + 1)) != 0;
            const std::string name = factory.DestroyOStream(out);
            if (!converted || name.empty())
                return false;
            names.push_back(name);
        }
    }
    if (proceed && !proceed())
        return false;
    // The bank as it stood, should a binding fail.
    const WAVEFORM before(*w);
    for (std::size_t c = 0; c < names.size(); ++c) {
        const auto slot = static_cast<std::uint8_t>(c);
        w->CreateSample(keybank, slot);
        if (!SetWavefile(waveforms, factory, waveform, keybank, slot, names[c], WAVEFORM_ANY)) {
            w->CopyKeybank(before, keybank, keybank);
            return false;
        }
    }
    if (!file->IsKCFormat())
        w->Keybank(keybank).oneShot = file->IsOneShot() ? 1 : 0;
    for (std::size_t slot = names.size(); slot < KEYBANK::SAMPLE_SLOTS; ++slot)
        w->DeleteSample(keybank, static_cast<std::uint8_t>(slot));

    int largest = 0;
    for (const auto &entry : w->Keybanks())
        largest = std::max(largest, entry.second->SampleCount());
    w->GetData().maxSampleCount = largest;
    w->GetData().useStereoCh = largest == 2 ? 1 : 0;
    return true;
}

}  // namespace WAVEFORMS
}  // namespace VSF
