#pragma once
// Filling an element node: each cell gets the facade of one trait over one
// voice value, with the default change callback.

#include "application/parameters/VoiceTree.h"
#include "application/parameters/VsfParameterTraits.h"
#include "application/voice/VsfFacade.h"
#include "vsf/voice-base/vsf_blk_kind.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-base/vsf_vce_elm.h"
#include "vsf/voice-base/vsf_elm_bnk.h"

#include <QDebug>

#include <array>
#include <cstdint>

namespace Application {
namespace VoiceTraits {
namespace Detail {

class ElementCells {
public:
    explicit ElementCells(VoiceTree::Element &node) : m_node(node) {}

    // The cell is looked up first, so an identifier beyond the row throws
    // before anything is made.
    template <typename Trait, typename V>
    void put(int id, const char *name, V &value)
    {
        auto &cell = m_node.cell(id);
        cell = Factory::ParameterFactory<Trait>(name)(value, nullptr);
    }
    void put(int id, std::shared_ptr<ParameterFacade> facade) { m_node.cell(id) = std::move(facade); }

private:
    VoiceTree::Element &m_node;
};

// The element `element` of the voice as its voice type's element class;
// null without voice common or element.
template <class Element>
Element *typedElement(VSF::VOICEDATA &voice, std::uint32_t element)
{
    if (!voice.HasVoiceCommon() || element > 0x7FFFFFFFu)
        return nullptr;
    VSF::VOICE_COMMON &common = *voice.GetpVcCmn();
    const auto number = static_cast<std::int32_t>(element);
    if (!common.HasVoiceElement(number))
        return nullptr;
    return dynamic_cast<Element *>(common.GetpVcElm(number));
}

// Writes into `filter` the generic filter type most of the element's banks
// use (the lowest on a tie, 0 without banks), giving a bank without a filter
// block a new one first.
template <class FilterRecord>
void settleFilterType(VSF::VOICEDATA &voice, VSF::VOICE_ELEMENT &element, std::int32_t number, FilterRecord &filter)
{
    std::array<int, 22> counts{};
    for (std::int32_t bank = voice.BeginElementBankNumber(number); bank >= 0;
         bank = voice.NextElementBankNumber(number, static_cast<unsigned>(bank))) {
        VSF::BLOCK_COMPOSITION &composition = element.GetpElmBnk(static_cast<unsigned>(bank))->Composition();
        if (!composition.HasBlock(VSF::BLOCK_KIND::FLT))
            composition.CreateFltBlock();
        const FilterRecord &record = composition.template BlockRecord<FilterRecord>(VSF::BLOCK_KIND::FLT);
        ++counts[static_cast<std::size_t>(VsfFacade::Bare::changeFiltType2Generic(static_cast<int>(record.dcfFilterType)))];
    }
    int chosen = 0;
    for (int type = 1; type < 22; ++type) {
        if (counts[static_cast<std::size_t>(type)] > counts[static_cast<std::size_t>(chosen)])
            chosen = type;
    }
    qDebug() << "Element:" << number << ", " << chosen;
    filter.dcfFilterType = static_cast<VSF::UVF_FILTER_TYPE>(chosen);
}

}  // namespace Detail
}  // namespace VoiceTraits
}  // namespace Application
