#include "vsf/support/TestVoiceType.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/voice-base/vsf_uvf_read_util.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#define VSF_UNIT_FILE "tests/vsf/support/TestVoiceType"

namespace VsfTest {

using namespace VSF;

// --- oscillator ---------------------------------------------------------------------------

unsigned OSCILLATOR_BLOCK_TEST::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const std::uint16_t number = LIB::_limitus_log(MSGCODE_OSCILLATOR_BLOCK, "waveformNum",
                                                             VSF_UNIT_FILE, __LINE__, GetData().waveformNum, 0, 32767);
    sink.Put16(number);
    return 2;
}

DOM_DOCUMENT OSCILLATOR_BLOCK_TEST::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("oscillatorBlock");
    root.SetAttribute("xsi:type", std::string("uvf:OSCILLATOR_BLOCK_TEST"));
    document.AppendChild(root);
    AddElement(root, "waveformNum", std::to_string(GetData().waveformNum));
    return document;
}

bool OSCILLATOR_BLOCK_TEST::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "oscillatorBlock")
        return true;
    if (name == "waveformNum") {
        GetData().waveformNum = ReadElementInt(reader, name, MSGCODE_OSCILLATOR_BLOCK);
        return true;
    }
    return SkipElement(reader);
}

// --- trigger to filter --------------------------------------------------------------------------

template <class BASE, class R>
unsigned TABLE_BLOCK_TEST<BASE, R>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    R &record = this->GetData();
    const std::uint32_t code = BlockAreaCode(BASE::KIND);
    const std::uint8_t value =
        LIB::_limituc_log(code, "value", VSF_UNIT_FILE, __LINE__, record.value, 0, 127);
    sink.Put8(value);
    sink.Put16(this->Calculate16bitTableNumber(&record.table));
    sink.Put8(this->Get4bitSensitivity(record.table.sens));
    sink.Put16(this->Calculate16bitTableNumber(&record.cntn));
    return RECORD_SIZE;
}

template <class BASE, class R>
DOM_DOCUMENT TABLE_BLOCK_TEST<BASE, R>::MakeUVF()
{
    DOM_DOCUMENT document = this->Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement(BlockElementName(BASE::KIND));
    root.SetAttribute("xsi:type", std::string("uvf:BLOCK_TEST"));
    document.AppendChild(root);
    R::Fields().Write(*this, root, this->GetData());
    return document;
}

template <class BASE, class R>
bool TABLE_BLOCK_TEST<BASE, R>::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == BlockElementName(BASE::KIND))
        return true;
    bool result = true;
    if (R::Fields().Read(*this, reader, this->GetData(), name, result, version))
        return result;
    return this->SkipElement(reader);
}

template <class BASE, class R>
void TABLE_BLOCK_TEST<BASE, R>::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    const UVF_TABLE_SENS &table = this->GetData().table;
    if (this->NeedTABLEROMOut(table))
        tables.push_back(&table);
}

template <class BASE, class R>
void TABLE_BLOCK_TEST<BASE, R>::SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &data,
                                                const UVF_BINARY_SETTING &) const
{
    const UVF_CNTN_DATA &cntn = this->GetData().cntn;
    if (this->NeedTABLEROMOut(cntn))
        data.push_back(&cntn);
}

template class TABLE_BLOCK_TEST<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_TEST>;
template class TABLE_BLOCK_TEST<PAN_BLOCK, UVF_PAN_BLOCK_TEST>;
template class TABLE_BLOCK_TEST<LFO_BLOCK, UVF_LFO_BLOCK_TEST>;
template class TABLE_BLOCK_TEST<PITCH_BLOCK, UVF_PITCH_BLOCK_TEST>;
template class TABLE_BLOCK_TEST<AMPLITUDE_BLOCK, UVF_AMPLITUDE_BLOCK_TEST>;
template class TABLE_BLOCK_TEST<FILTER_BLOCK, UVF_FILTER_BLOCK_TEST>;

// --- bank, element, common, voice ---------------------------------------------------------------

DOM_DOCUMENT VOICE_ELEMENT_TEST::MakeUVF()
{
    DOM_DOCUMENT document = ELEMENT_DERIVED::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    AddElement(root, "tag", std::to_string(GetData().tag));
    return document;
}

bool VOICE_ELEMENT_TEST::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [this, reader]() {
        if (reader->Name() == "tag") {
            GetData().tag = ReadElementInt(reader, "tag", MSGCODE_VOICE_ELEMENT);
            return true;
        }
        return SkipElement(reader);
    });
}

unsigned VOICE_COMMON_TEST::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    UVF_VOICE_COMMON_TEST &record = GetData();
    const std::uint16_t table = Calculate16bitTableNumber(&record.velocityConvertTable);
    const std::uint8_t volume = LIB::_limituc_log(MSGCODE_VOICE_COMMON, "volume", VSF_UNIT_FILE,
                                                           __LINE__, LIB::rint(record.volume.value / -0.375), 0, 127);
    const std::uint8_t extra =
        LIB::_limituc_log(MSGCODE_VOICE_COMMON, "extra", VSF_UNIT_FILE, __LINE__, record.extra, 0, 127);
    sink.Put8(volume);
    sink.Put8(0);
    sink.Put16(table);
    sink.Put8(extra);
    sink.PutZeros(5);
    PutElementCount(sink, setting);
    return 12;
}

DOM_DOCUMENT VOICE_COMMON_TEST::MakeUVF()
{
    DOM_DOCUMENT document = COMMON_DERIVED::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    AddElement(root, "extra", std::to_string(GetData().extra));
    return document;
}

bool VOICE_COMMON_TEST::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [this, reader]() {
        if (reader->Name() == "extra") {
            GetData().extra = ReadElementInt(reader, "extra", MSGCODE_VOICE_COMMON);
            return true;
        }
        return SkipElement(reader);
    });
}

VOICEDATA_TEST *VOICEDATA_TEST::Clone() const
{
    auto *copy = new VOICEDATA_TEST(StreamFactory());
    *copy = *this;
    return copy;
}

void RegisterTestVoiceType()
{
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_TEST>(VOICE_TYPE_REGISTRY::EDITABLE::ANY));
}

std::vector<VOICE_TYPE_REGISTRY::VERSION_STEP> TestVersionSteps()
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    const auto extraOf = [](VOICEDATA &voice) -> std::int32_t & {
        return dynamic_cast<VOICEDATA_TEST &>(voice).VoiceCommon().extra;
    };
    // Listed out of chain order: the updater runs them by step.
    return {{STEP::TO_1_7,
             [extraOf](VOICEDATA &voice) {
                 extraOf(voice) = -extraOf(voice);
                 return true;
             }},
            {STEP::TO_1_3,
             [extraOf](VOICEDATA &voice) {
                 extraOf(voice) *= 2;
                 return true;
             }},
            {STEP::TO_1_4, [extraOf](VOICEDATA &voice) {
                 if (extraOf(voice) < 0)
                     return false;
                 extraOf(voice) += 10;
                 return true;
             }}};
}

void RegisterTestVoiceTypeWithVersionSteps()
{
    VOICE_TYPE_REGISTRY::Register(
        VoiceTypeRegistration<VOICEDATA_TEST>(VOICE_TYPE_REGISTRY::EDITABLE::ANY, TestVersionSteps()));
}

}  // namespace VsfTest
