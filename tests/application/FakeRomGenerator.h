#pragma once
// A ROM generator whose answers the test sets: wave sizes, the voice and
// wave images it writes, the voices it leaves out and whether it accepts a
// voice. It keeps the installed-wave record it is handed (an empty one of
// the given ROM type otherwise). Installed for every compiler made while a
// FakeRomGenerator::Install lives.

#include "application/pack-compiler/PackCompiler.h"
#include "application/target/Spec.h"
#include "vsf/voicerom/vsf_waverom_cache.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ApplicationTest {

class FakeRomGenerator : public Application::PackCompiler::RomGenerator {
public:
    using Sizes = Application::PackCompiler::VoiceWaveSizes;

    // What every fake made under one Install answers and records.
    struct State {
        Sizes download;
        Sizes stream;
        bool accept = true;
        bool makeRom = true;
        // The cause a failed MakeRom gives (makeRom false).
        VSF::VSF_ROMGENERATOR::IMAGE_FAILURE imageFailure = VSF::VSF_ROMGENERATOR::IMAGE_FAILURE_NONE;
        std::string voiceImage = "voice-image";
        std::string waveImage;
        // Registered voices that the images leave out, by their position in
        // the registration order.
        std::set<std::size_t> skip;
        // Filled by the fakes.
        std::vector<const VSF::VOICEDATA *> registered;
        VSF::WAVEROM_OFFSET_SET offsets;
        int made = 0;
        // Runs inside MakeRom, as the voice library's messages would.
        std::function<void()> whileMaking;
        // The waveforms the images number.
        std::uint64_t imageWaveforms = 0;
        std::mutex mutex;
    };

    class Install {
    public:
        explicit Install(std::shared_ptr<State> state = std::make_shared<State>()) : state(std::move(state))
        {
            const std::shared_ptr<State> shared = this->state;
            before = Application::PackCompiler::setGeneratorMaker([shared](const Application::Target::Spec &spec) {
                return std::unique_ptr<Application::PackCompiler::RomGenerator>(
                    new FakeRomGenerator(shared, spec.romType));
            });
        }
        ~Install() { Application::PackCompiler::setGeneratorMaker(before); }
        std::shared_ptr<State> state;

    private:
        Application::PackCompiler::GeneratorMaker before;
    };

    FakeRomGenerator(std::shared_ptr<State> state, int romType) : m_state(std::move(state))
    {
        m_installed.setRomType(romType);
    }

    bool Add(VSF::VOICEDATA *voice) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        auto &voices = m_state->registered;
        if (voice == nullptr || !m_state->accept || std::find(voices.begin(), voices.end(), voice) != voices.end())
            return false;
        voices.push_back(voice);
        return true;
    }
    bool Remove(VSF::VOICEDATA *voice) noexcept override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        auto &voices = m_state->registered;
        const auto found = std::find(voices.begin(), voices.end(), voice);
        if (found == voices.end())
            return false;
        voices.erase(found);
        return true;
    }
    std::uint64_t GetWaveSize_add() const override { return join(m_state->download.toAdd, m_state->stream.toAdd); }
    std::uint64_t GetWaveSize_installed_used() const override
    {
        return join(m_state->download.installedUsed, m_state->stream.installedUsed);
    }
    std::uint64_t GetWaveSize_installed_unused() const override
    {
        return join(m_state->download.installedUnused, m_state->stream.installedUnused);
    }
    std::uint64_t GetTotalWaveSize() const override { return GetWaveSize_add() + GetWaveSize_installed_used(); }
    std::uint64_t GetVoiceROMSize() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->registered.empty() ? 0 : m_state->voiceImage.size();
    }
    bool MakeVoiceRom(std::ostream &out, bool) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        skipVoices();
        if (m_state->registered.empty())
            return false;
        out << m_state->voiceImage;
        return true;
    }
    bool MakeRom(std::ostream &voices, std::ostream &waves, const VSF::WAVEROM_OFFSET_SET &offsets, bool) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->offsets = offsets;
        ++m_state->made;
        if (m_state->whileMaking)
            m_state->whileMaking();
        skipVoices();
        if (!m_state->makeRom)
            return false;
        voices << m_state->voiceImage;
        waves << m_state->waveImage;
        return true;
    }
    const std::vector<const VSF::VOICEDATA *> &GetSkippedVoiceList() const override { return m_skipped; }
    VSF::VSF_ROMGENERATOR::IMAGE_FAILURE GetImageFailure() const override
    {
        return m_state->makeRom ? VSF::VSF_ROMGENERATOR::IMAGE_FAILURE_NONE : m_state->imageFailure;
    }
    std::uint64_t GetImageWaveformCount() const override { return m_state->imageWaveforms; }
    bool LoadInstalledWaveInfo(VSF::XML_STREAM_READER &reader) override
    {
        VSF::WaveRomCache cache;
        if (!cache.load(reader) || cache.romType() != m_installed.romType())
            return false;
        m_installed = cache;
        return true;
    }
    bool SaveInstalledWaveInfo(VSF::XML_STREAM_WRITER &writer) const override
    {
        m_installed.save(writer);
        return true;
    }
    void ClearInstalledWaveInfo() override
    {
        const std::int32_t romType = m_installed.romType();
        m_installed.clear();
        m_installed.setRomType(romType);
    }

private:
    static std::uint64_t join(std::uint64_t download, std::uint64_t stream) { return download | (stream << 32); }
    void skipVoices()
    {
        m_skipped.clear();
        for (std::size_t at : m_state->skip)
            if (at < m_state->registered.size())
                m_skipped.push_back(m_state->registered[at]);
    }

    std::shared_ptr<State> m_state;
    VSF::WaveRomCache m_installed;
    std::vector<const VSF::VOICEDATA *> m_skipped;
};

} // namespace ApplicationTest
