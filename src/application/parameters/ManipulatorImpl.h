#pragma once
// The one manipulator template behind the four editable kinds; `KindT`
// names what differs (VoiceKind<K> in the program).

#include "Manipulators.h"
#include "application/parameters/traits/ValueTables.h"
#include "application/voice-model/PresetElements.h"
#include "vsf/voice-base/vsf_element_clipboard.h"
#include "vsf/voice-base/vsf_kbnk.h"

#include <istream>
#include <optional>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Application {
namespace Voice {

namespace Detail {

template <typename B, typename = void>
struct HasVolume : std::false_type {
};
template <typename B>
struct HasVolume<B, std::void_t<decltype(std::declval<B &>().volume)>> : std::true_type {
};

// The first value of an amplitude block: the element level.
template <typename B>
VSF::UVF_DB &elementLevel(B &block)
{
    if constexpr (HasVolume<B>::value)
        return block.volume;
    else
        return block.level;
}

template <ContentId::Type K, typename KindT = VoiceKind<K>>
class Manipulator : public IManipulator {
public:
    using Kind = KindT;
    using VoiceType = typename Kind::VoiceType;
    using API = VsfFacade::API<VoiceType, unsigned int>;
    static constexpr bool Drum = K == ContentId::DRUM || K == ContentId::PRESETDRUM;

    Manipulator(VoiceType *voice, std::string product) : m_voice(voice), m_product(std::move(product)) {}

    ContentId::Type who() const override { return K; }

    bool build(VoiceTree &tree, SoftSynth::TARGET target) override
    {
        if (m_voice == nullptr)
            return false;
        setPresetElementOriginalInfo(m_voice, "Corvik5", false);
        setPresetElementName(m_voice, "Corvik5", false);
        if (!m_voice->HasVoiceCommon())
            return false;
        VoiceTraits::Factory::buildCommon(m_voice->VoiceSet(), m_voice->EffectSet(), &tree.root, who(), target, m_product,
                                          Kind::KeyboardVoice);
        VoiceTraits::Position positions[Kind::Slots];
        for (auto &position : positions)
            position = VoiceTraits::Position(false, 0);
        if (!Kind::Ops::bridgeElements(m_voice, positions))
            return false;
        for (std::size_t i = 0; i < Kind::Slots; ++i) {
            if (!positions[i].first) {
                const auto inserted = API::insert(*m_voice);
                if (!inserted.first)
                    return false;
                positions[i] = VoiceTraits::Position(true, inserted.second);
                assign(inserted.second, static_cast<unsigned char>(i));
                m_fillers.push_back(inserted.second);
            }
            tree.root.elements.insert();
            tree.root.elements.back().tag().number = positions[i].second;
            if (!ElementBuilder<K, Kind>(&tree, m_voice)(i, m_product))
                return false;
        }
        return true;
    }

    bool rebuildElement(VoiceTree &tree, unsigned long element) override
    {
        if constexpr (K == ContentId::PRESETVOICE || K == ContentId::PRESETDRUM) {
            (void)element;
            VoiceTraits::Position positions[Kind::Slots];
            for (auto &position : positions)
                position = VoiceTraits::Position(false, 0);
            if (!Kind::Ops::bridgeElements(m_voice, positions)) {
                tree.root.clearCells();
                return false;
            }
            for (std::size_t i = 0; i < Kind::Slots; ++i) {
                VoiceTree::Element &node = tree.root.elements.at(i);
                if (positions[i].first) {
                    node.tag().number = positions[i].second;
                    ElementBuilder<K, Kind>(&tree, m_voice)(i, m_product);
                } else {
                    node.banks.clear();
                    node.clearCells();
                }
            }
            return true;
        } else {
            return ElementBuilder<K, Kind>(&tree, m_voice)(element, m_product);
        }
    }

    // A key bank added to the element's waveform. An element that plays no
    // waveform at all (a key of a kit that was never given one) first gets
    // an empty waveform of its own, and its node is built afresh, so that
    // its parameters can be edited from then on; a failure takes that
    // waveform back.
    bool addBank(VoiceTree &tree, unsigned long element) override
    {
        if (m_voice == nullptr || !tree.root.elements.contains(element))
            return false;
        VoiceTree::Element &node = tree.root.elements.at(element);
        const std::uint32_t n = node.tag().number;
        const std::optional<std::int32_t> previous = API::giveWaveform(*m_voice, n);
        const auto inserted = API::insert(*m_voice, n);
        if (!inserted.first) {
            if (previous)
                API::takeWaveform(*m_voice, n, *previous);
            return false;
        }
        const unsigned int keybank = inserted.second;
        if constexpr (Drum) {
            VSF::UVF_KEYBANK &record = API::keybank(*m_voice, n, keybank);
            record.fixedPitch = 1;
            record.centerNote = 60;
        }
        const auto before = node.banks.size();
        bool built = false;
        try {
            built = previous ? ElementBuilder<K, Kind>(&tree, m_voice)(element, m_product)
                             : KeybankBuilder<K, unsigned long, Kind>(&tree, m_voice, element)(keybank);
        } catch (...) {
            rollBack(tree, element, before, n, keybank, previous);
            throw;
        }
        if (!built) {
            rollBack(tree, element, before, n, keybank, previous);
            return false;
        }
        if (previous)
            m_given = Given{true, n, keybank, *previous};
        return true;
    }

    // The bank goes; when it was the one key bank of a waveform that addBank
    // gave the element, that waveform goes too and the element is as it was
    // before the add.
    bool removeBank(VoiceTree &tree, unsigned long element, unsigned long bank) override
    {
        if (!tree.root.elements.contains(element) || !tree.root.elements.at(element).banks.contains(bank))
            return false;
        VoiceTree::Element &node = tree.root.elements.at(element);
        const std::uint32_t n = node.tag().number;
        const std::uint32_t keybank = node.banks.at(bank).tag().number;
        node.banks.erase(bank);
        if (m_voice != nullptr) {
            API::erase(*m_voice, n, keybank);
            if (m_given.made && m_given.element == n && m_given.keybank == keybank && API::hasNoKeybank(*m_voice, n)) {
                API::takeWaveform(*m_voice, n, m_given.previous);
                m_given = Given{};
                ElementBuilder<K, Kind>(&tree, m_voice)(element, m_product);
            }
        }
        return true;
    }

    bool importWave(VoiceTree &tree, unsigned long element, unsigned long bank, std::istream &wave,
                    const std::function<bool()> &proceed) override
    {
        std::uint32_t n = 0, keybank = 0;
        if (m_voice == nullptr || !numbers(tree, element, bank, n, keybank))
            return false;
        return API::importWave(*m_voice, n, keybank, wave, proceed);
    }

    bool assignWave(VoiceTree &tree, unsigned long element, unsigned long bank, const std::vector<std::string> &waves,
                    bool oneShot) override
    {
        std::uint32_t n = 0, keybank = 0;
        if (m_voice == nullptr || !numbers(tree, element, bank, n, keybank))
            return false;
        if (!API::assignWave(*m_voice, n, keybank, waves.begin(), waves.end()))
            return false;
        API::keybank(*m_voice, n, keybank).oneShot = oneShot;
        return true;
    }

    bool deleteElement(VoiceTree &tree, unsigned long element) override
    {
        if (m_voice == nullptr || !tree.root.elements.contains(element))
            return false;
        const std::uint32_t n = tree.root.elements.at(element).tag().number;
        m_given = Given{};
        if (!API::clear(*m_voice, n))
            return false;
        assign(n, static_cast<unsigned char>(element));
        return true;
    }

    bool copyElement(VoiceTree &tree, unsigned long element, std::ostream &out) override
    {
        if (m_voice == nullptr || !tree.root.elements.contains(element))
            return false;
        return VSF::ELEMENTEDIT::Copy(out, *m_voice, static_cast<std::int32_t>(tree.root.elements.at(element).tag().number));
    }

    bool pasteElement(VoiceTree &tree, unsigned long element, std::istream &in) override
    {
        if (m_voice == nullptr || !tree.root.elements.contains(element))
            return false;
        const std::uint32_t n = tree.root.elements.at(element).tag().number;
        m_given = Given{};
        if (!VSF::ELEMENTEDIT::Paste(in, *m_voice, static_cast<std::int32_t>(n), m_product))
            return false;
        assign(n, static_cast<unsigned char>(element));
        return true;
    }

    bool isElementActive(const VoiceTree &tree, unsigned long element) const override
    {
        return Kind::Ops::isElementActive(m_voice, tree.root.elements.at(element).tag().number, m_product);
    }

    bool isElementPreset(const VoiceTree &tree, unsigned long element) const override
    {
        const auto n = static_cast<std::int32_t>(tree.root.elements.at(element).tag().number);
        return m_voice != nullptr && m_voice->GetWaveformTypeElementOscBlock(n, std::string()) != 0;
    }

    TemporalMute makeTemporalMute(VoiceTree &tree) override
    {
        auto *levels = new std::vector<std::pair<VSF::UVF_DB &, VSF::UVF_DB>>();
        const auto restore = [](std::vector<std::pair<VSF::UVF_DB &, VSF::UVF_DB>> *saved) {
            for (auto &entry : *saved)
                entry.first = entry.second;
            delete saved;
        };
        try {
            for (unsigned long i = 0; i < tree.root.elements.size(); ++i) {
                VoiceTree::Element &node = tree.root.elements.at(i);
                if (!node.tag().mute || node.tag().mute->value() == 0 || m_voice == nullptr)
                    continue;
                if (!m_voice->HasVoiceCommon())
                    m_voice->CreateVoiceCommon();
                auto *typed = m_voice->GetpVcCmn()->GetpVcElm(static_cast<std::int32_t>(node.tag().number));
                VSF::UVF_DB &level = elementLevel(typed->EditAmpBlock());
                levels->emplace_back(level, level);
                level = VSF::UVF_DB(VsfParameterTraits::Tables::LevelDb[0]);
            }
            return TemporalMute(levels, restore);
        } catch (...) {
            restore(levels);
            throw;
        }
    }

    std::shared_ptr<VSF::VOICEDATA> storedVoice() const override
    {
        if (m_voice == nullptr)
            return nullptr;
        std::vector<std::int32_t> silent;
        for (const unsigned int n : m_fillers)
            if (!Kind::Ops::isElementActive(m_voice, n, std::string()))
                silent.push_back(static_cast<std::int32_t>(n));
        if (silent.empty())
            return std::shared_ptr<VSF::VOICEDATA>(m_voice, [](VSF::VOICEDATA *) {});
        return Detail::withoutElements(*m_voice, silent);
    }

private:
    // The key assignment of the kind for element `n` at `position`.
    void assign(std::uint32_t n, unsigned char position)
    {
        if constexpr (K == ContentId::DRUM) {
            VSF::UVF_VOICE_ELEMENT &record = m_voice->GetpVcCmn()->GetpVcElm(static_cast<std::int32_t>(n))->GetData();
            record.noteLimitHi = position;
            record.noteLimitLo = position;
            record.velocityLimitHi = 127;
            record.velocityLimitLo = 1;
        } else {
            Kind::Ops::assignElement(m_voice, n, position);
        }
    }

    bool numbers(VoiceTree &tree, unsigned long element, unsigned long bank, std::uint32_t &n, std::uint32_t &keybank) const
    {
        if (!tree.root.elements.contains(element) || !tree.root.elements.at(element).banks.contains(bank))
            return false;
        n = tree.root.elements.at(element).tag().number;
        keybank = tree.root.elements.at(element).banks.at(bank).tag().number;
        return true;
    }

    void rollBack(VoiceTree &tree, unsigned long element, unsigned long before, std::uint32_t n, unsigned int keybank,
                  const std::optional<std::int32_t> &previous)
    {
        auto &banks = tree.root.elements.at(element).banks;
        while (banks.size() > before)
            banks.erase(banks.size() - 1);
        API::erase(*m_voice, n, keybank);
        if (previous) {
            API::takeWaveform(*m_voice, n, *previous);
            ElementBuilder<K, Kind>(&tree, m_voice)(element, m_product);
        }
    }

    // The waveform addBank last gave an element: the element, the key bank
    // added with it and the waveform number the oscillator held before.
    struct Given {
        bool made = false;
        std::uint32_t element = 0;
        unsigned int keybank = 0;
        std::int32_t previous = -1;
    };

    VoiceType *m_voice;
    std::string m_product;
    Given m_given;
    // The elements build added for the positions the voice left empty, by
    // number: the editor's, stored only once they play something.
    std::vector<unsigned int> m_fillers;
};

} // namespace Detail

} // namespace Voice
} // namespace Application
