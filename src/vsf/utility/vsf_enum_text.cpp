#include "vsf/utility/vsf_enum_text.h"

#include <cstring>

namespace VSF {

std::int32_t UVF_TEXT_TABLE::Find(const std::string &text) const
{
    // The entries' texts as strings (entry i at i): their sizes are known.
    const std::string *texts = texts_();
    for (std::size_t i = 0; i < size_; ++i) {
        if (texts[i].size() == text.size() && std::memcmp(texts[i].data(), text.data(), text.size()) == 0)
            return entries_[i].number;
    }
    return -1;
}

const std::string *UVF_TEXT_TABLE::Text(std::int64_t number) const
{
    if (number < 0 || static_cast<std::uint64_t>(number) >= size_)
        return nullptr;
    return &texts_()[number];
}

namespace {

const std::string &EmptyText()
{
    static const std::string *empty = new std::string;
    return *empty;
}

template <typename E>
E ToNum(const UVF_TEXT_TABLE &table, const std::string &text)
{
    const std::int32_t found = table.Find(text);
    return static_cast<E>(found < 0 ? table[0].number : found);
}

const std::string &ToText(const UVF_TEXT_TABLE &table, std::int64_t number)
{
    const std::string *text = table.Text(number);
    return text ? *text : *table.Text(0);
}

}  // namespace

UVF_VOICE_TYPE uvf_ConvertVoiceTypeToNum(const std::string &text) { return ToNum<UVF_VOICE_TYPE>(tVoiceType, text); }
const std::string &uvf_ConvertNumToVoiceType(UVF_VOICE_TYPE number) { return ToText(tVoiceType, number); }
UVF_SUS_MODE uvf_ConvertSustainModeToNum(const std::string &text) { return ToNum<UVF_SUS_MODE>(tSustainMode, text); }
const std::string &uvf_ConvertNumToSustainMode(UVF_SUS_MODE number) { return ToText(tSustainMode, number); }
UVF_LFO_WAVE_TYPE uvf_ConvertLfoWaveTypeToNum(const std::string &text) { return ToNum<UVF_LFO_WAVE_TYPE>(tLfoWaveType, text); }

UVF_LFO_WAVE_TYPE uvf_ConvertLfoWaveTypeToNum_v110(const std::string &text)
{
    static const UVF_TEXT_ENTRY older[] = {
        {"SAW(TGM1)", LFO_WAVE_SAW_KZ1},
        {"TRI(TGM1)", LFO_WAVE_TRI_KZ1},
        {"SQU(TGM1)", LFO_WAVE_SQU_KZ1},
        {"RND(TGM1)", LFO_WAVE_RND_KZ1},
    };
    for (const UVF_TEXT_ENTRY &entry : older) {
        if (text == entry.text)
            return static_cast<UVF_LFO_WAVE_TYPE>(entry.number);
    }
    return uvf_ConvertLfoWaveTypeToNum(text);
}

const std::string &uvf_ConvertNumToLfoWaveType(UVF_LFO_WAVE_TYPE number) { return ToText(tLfoWaveType, number); }
UVF_FILTER_TYPE uvf_ConvertFilterTypeToNum(const std::string &text) { return ToNum<UVF_FILTER_TYPE>(tFilterType, text); }
const std::string &uvf_ConvertNumToFilterType(UVF_FILTER_TYPE number) { return ToText(tFilterType, number); }
UVF_NAND_FLASH uvf_ConvertNANDFlashTypeToNum(const std::string &text) { return ToNum<UVF_NAND_FLASH>(tNANDFlashType, text); }
const std::string &uvf_ConvertNumToNANDFlashType(UVF_NAND_FLASH number) { return ToText(tNANDFlashType, number); }
UVF_POSITION uvf_ConvertPositionToNum(const std::string &text) { return ToNum<UVF_POSITION>(tPositionType, text); }
const std::string &uvf_ConvertNumToPosition(UVF_POSITION number) { return ToText(tPositionType, number); }
UVF_WAVE_PLACEMENT uvf_ConvertWavePlacementToNum(const std::string &text) { return ToNum<UVF_WAVE_PLACEMENT>(tWavePlacement, text); }
const std::string &uvf_ConvertNumToWavePlacement(UVF_WAVE_PLACEMENT number) { return ToText(tWavePlacement, number); }
UVF_WAVE_TYPE uvf_ConvertWaveTypeToNum(const std::string &text) { return ToNum<UVF_WAVE_TYPE>(tWaveType, text); }
const std::string &uvf_ConvertNumToWaveType(UVF_WAVE_TYPE number) { return ToText(tWaveType, number); }
UVF_CHIP_TYPE uvf_ConvertChipTypeToNum(const std::string &text) { return ToNum<UVF_CHIP_TYPE>(tChipType, text); }
const std::string &uvf_ConvertNumToChipType(UVF_CHIP_TYPE number) { return ToText(tChipType, number); }

std::int32_t uvf_ConvertNoteToNum(const std::string &text)
{
    return tNote.Find(text);
}

const std::string &uvf_ConvertNumToNote(std::int32_t number)
{
    const std::string *text = tNote.Text(number);
    return text ? *text : EmptyText();
}

}  // namespace VSF
