#pragma once
// Fills one element node of the parameter tree from the voice data: the
// kind's element parameters, the node's name, and one bank node per keybank
// of the element's own waveform (eleven bank parameters each).
//
// One template per builder serves the four editable kinds; VoiceKind<K>
// names what differs (the voice class, the per-kind operations, whether a
// bank offers centre note and fixed pitch or coarse tuning).

#include "application/pack/VoiceTypes.h"
#include "VoiceTree.h"
#include "application/voice/VsfApi.h"
#include "foundation/core/ContentId.h"
#include "foundation/utility/detail/LexicalCast.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace VSF {
class UVF_KEYBANK;
}

namespace Application {

namespace VoiceTraits {
namespace Factory {

// Replaces the bank node's cells from the keybank record: ids 0-5 and 8
// always, 7 (coarse tune) when `flag` is false, 9 (fixed pitch) and 6 (centre
// note) when it is true; 10 stays empty. Returns `bank`.
VoiceTree::Bank *buildBank(VSF::UVF_KEYBANK &keybank, VoiceTree::Bank *bank, bool flag);

} // namespace Factory
} // namespace VoiceTraits

namespace Voice {

template <ContentId::Type K>
struct VoiceKind;

// A keyboard voice: eight elements, banks with centre note and fixed pitch,
// its elements built by the kind's own operations.
template <ContentId::Type K, class VoiceData>
struct KeyboardVoiceKind {
    using VoiceType = VoiceData;
    using Ops = VoiceTraits::Type<K>;
    static constexpr std::size_t Slots = 8;
    static constexpr bool BankFlag = true;
    static constexpr bool KeyboardVoice = true;
    static VoiceTree::Element *buildElement(VoiceType *voice, VoiceTraits::IndexType n, VoiceTree::Element *node,
                                            const std::string &product)
    {
        return Ops::buildElement(voice, n, node, product);
    }
};

// A drum kit: one element per key, banks with coarse tuning, its elements
// built by the drum kits' shared operations.
template <ContentId::Type K, class VoiceData>
struct DrumKitKind {
    using VoiceType = VoiceData;
    using Ops = VoiceTraits::Type<K>;
    static constexpr std::size_t Slots = 128;
    static constexpr bool BankFlag = false;
    static constexpr bool KeyboardVoice = false;
    static VoiceTree::Element *buildElement(VoiceType *voice, VoiceTraits::IndexType n, VoiceTree::Element *node,
                                            const std::string &product)
    {
        return VoiceTraits::DrumTypeCommon<K, VoiceType>::buildElement(voice, n, node, product);
    }
};

template <>
struct VoiceKind<ContentId::PRESETVOICE>
    : KeyboardVoiceKind<ContentId::PRESETVOICE, VSF::VOICEDATA_EKB_LEGACY_EDITABLE> {};

template <>
struct VoiceKind<ContentId::VOICE> : KeyboardVoiceKind<ContentId::VOICE, VSF::VOICEDATA_UNIVERSAL> {};

template <>
struct VoiceKind<ContentId::PRESETDRUM> : DrumKitKind<ContentId::PRESETDRUM, VSF::VOICEDATA_DRUM_KIT_EDITABLE> {};

template <>
struct VoiceKind<ContentId::DRUM> : DrumKitKind<ContentId::DRUM, VSF::VOICEDATA_DRUM_KIT> {};

namespace Detail {

inline QString toQString(const std::string &text)
{
    using namespace Application::Utility::Detail::LexicalCast;
    return lexical_cast<QString>(text, TagThrow());
}

// The keybank numbers of the element's own waveform, ascending; none when
// the element plays a preset waveform or its waveform is missing.
template <typename V>
std::vector<std::uint32_t> keybanksOf(const V &voice, std::uint32_t element)
{
    std::vector<std::uint32_t> numbers;
    const auto n = static_cast<std::int32_t>(element);
    if (!voice.HasVoiceCommon() || n < 0 || !voice.GetpVcCmn()->HasVoiceElement(n))
        return numbers;
    if (!voice.GetpVcCmn()->GetpVcElm(n)->Composition().HasBlock(VSF::BLOCK_KIND::OSC))
        return numbers;
    if (voice.GetWaveformTypeElementOscBlock(n, std::string()) != 0)
        return numbers;
    const std::int32_t waveform = voice.GetWaveformNumElementOscBlock(n);
    if (waveform < 0 || !voice.HasWaveform(static_cast<std::uint32_t>(waveform)))
        return numbers;
    for (const auto &entry : voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->Keybanks())
        numbers.push_back(entry.first);
    return numbers;
}

} // namespace Detail

// Appends and fills one bank node for a keybank of the element.
template <ContentId::Type K, typename Index = unsigned long, typename Kind = VoiceKind<K>>
class KeybankBuilder {
public:
    using VoiceType = typename Kind::VoiceType;

    KeybankBuilder(VoiceTree *tree, VoiceType *voice, Index element) : m_tree(tree), m_voice(voice), m_element(element) {}

    bool operator()(unsigned int keybank) const
    {
        VoiceTree::Element &node = m_tree->root.elements.at(m_element);
        const std::uint32_t n = node.tag().number;
        node.banks.insert();
        VoiceTree::Bank &bank = node.banks.back();
        bank.tag().number = keybank;
        if (m_voice == nullptr)
            return false;
        using API = VsfFacade::API<VoiceType, unsigned int>;
        if (!API::isContain(*m_voice, n, keybank))
            return false;
        VoiceTraits::Factory::buildBank(API::keybank(*m_voice, n, keybank), &bank, Kind::BankFlag);
        bank.tag().nameFacade().setText(Detail::toQString(Kind::Ops::bankName(m_voice, n, keybank)));
        return true;
    }

private:
    VoiceTree *m_tree;
    VoiceType *m_voice;
    Index m_element;
};

// Empties and fills one element node: nothing but an empty name when the
// element cannot be edited for the product.
template <ContentId::Type K, typename Kind = VoiceKind<K>>
class ElementBuilder {
public:
    using VoiceType = typename Kind::VoiceType;

    ElementBuilder(VoiceTree *tree, VoiceType *voice) : m_tree(tree), m_voice(voice) {}

    bool operator()(unsigned long element, const std::string &product) const
    {
        VoiceTree::Element &node = m_tree->root.elements.at(element);
        const std::uint32_t n = node.tag().number;
        IParameterFacade &name = node.tag().nameFacade();
        node.clearCells();
        node.banks.clear();
        if (m_voice == nullptr || !VsfFacade::API<VoiceType, unsigned int>::isContain(*m_voice, n, product)) {
            name.setText(QString());
            return true;
        }
        if (Kind::buildElement(m_voice, n, &node, product) == nullptr)
            return false;
        name.setText(Detail::toQString(Kind::Ops::elementName(m_voice, n)));
        for (std::uint32_t keybank : Detail::keybanksOf(*m_voice, n)) {
            if (!KeybankBuilder<K, unsigned long, Kind>(m_tree, m_voice, element)(keybank))
                return false;
        }
        return true;
    }

private:
    VoiceTree *m_tree;
    VoiceType *m_voice;
};

} // namespace Voice
} // namespace Application
