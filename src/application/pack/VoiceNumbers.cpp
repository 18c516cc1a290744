#include "VoiceNumbers.h"

#include "foundation/core/ContentTraits.h"

#include <exception>

namespace Application {

namespace {

bool isVoiceKind(ContentId::Type kind)
{
    return kind == ContentId::VOICE || kind == ContentId::DRUM || kind == ContentId::PRESETVOICE ||
           kind == ContentId::PRESETDRUM;
}

} // namespace

std::pair<VsfFacade::VoiceNumber, bool> ToVoiceMap::toVoiceNumber(const std::shared_ptr<Database::IBlob> &item)
{
    return toVoiceNumber(item, nullptr);
}

std::pair<VsfFacade::VoiceNumber, bool> ToVoiceMap::toVoiceNumber(const std::shared_ptr<Database::IBlob> &item,
                                                                  bool *informed)
{
    if (informed)
        *informed = false;
    const std::pair<VsfFacade::VoiceNumber, bool> none(VsfFacade::VoiceNumber{}, false);
    if (!item || !isVoiceKind(ContentTraits::lookup(*item)))
        return none;
    const std::shared_ptr<std::istream> in = item->reader();
    if (!in)
        return none;
    std::unique_ptr<VSF::VOICEDATA> voice;
    try {
        voice = VsfFacade::Uneditable::open(*in);
    } catch (const std::exception &) {
        return none;
    }
    if (!voice)
        return none;
    if (!voice->HasInformation())
        return std::make_pair(VsfFacade::VoiceNumber{}, true);
    if (informed)
        *informed = true;
    const VSF::UVF_INFORMATION &info = static_cast<const VSF::VOICEDATA &>(*voice).Information();
    return std::make_pair(VsfFacade::VoiceNumber{info.voiceMsb, info.voiceLsb, info.voicePcNum}, true);
}

void ToVoiceMap::operator()(const Database::KeyType &key) const
{
    const auto read = toVoiceNumber(storage.query(key));
    if (!read.second || read.first.msb != msb || read.first.lsb != lsb)
        return;
    if (read.first.program < pcnSlots.size())
        pcnSlots[read.first.program] = key;
}

void ToBankMap::operator()(const Database::KeyType &key) const
{
    const auto read = ToVoiceMap::toVoiceNumber(storage.query(key));
    if (read.second && read.first.lsb == lsb)
        assign(map, read.first, key);
}

BankSlotMap &ToBankMap::assign(BankSlotMap &map, const VsfFacade::VoiceNumber &number, const Database::KeyType &key)
{
    std::vector<Database::KeyType> &pcnSlots = map[number.msb];
    if (pcnSlots.size() != PcnSlotCount)
        pcnSlots.resize(PcnSlotCount);
    if (number.program < PcnSlotCount)
        pcnSlots[number.program] = key;
    return map;
}

bool ToBankMap::place(BankSlotMap &map, std::uint8_t msb, std::uint8_t pcn, const Database::KeyType &key,
                      std::uint8_t *placed)
{
    std::uint8_t chosen = pcn;
    const auto found = map.find(msb);
    if (found != map.end() && pcn < PcnSlotCount && !found->second[pcn].empty()) {
        std::size_t free = 0;
        while (free < PcnSlotCount && !found->second[free].empty())
            ++free;
        if (free == PcnSlotCount)
            return false;
        chosen = static_cast<std::uint8_t>(free);
    }
    // A key that is empty would leave the slot looking free.
    assign(map, VsfFacade::VoiceNumber{msb, 0, chosen}, key.empty() ? Database::KeyType("?") : key);
    if (placed)
        *placed = chosen;
    return true;
}

} // namespace Application
