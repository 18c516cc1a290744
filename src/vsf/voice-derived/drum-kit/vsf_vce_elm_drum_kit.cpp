// The drum-kit element compiled once.

#include "vsf_vce_elm_drum_kit.h"

namespace VSF {

bool UVF_VOICE_ELEMENT_DRUM_KIT::compare(const UVF_VOICE_ELEMENT &other) const
{
    const auto &o = static_cast<const UVF_VOICE_ELEMENT_DRUM_KIT &>(other);
    return UVF_VOICE_ELEMENT::compare(other) && bool(primaryElement) == bool(o.primaryElement) &&
           waveCycleMode == o.waveCycleMode && drumSetup == o.drumSetup &&
           waveCycleMaxNumber == o.waveCycleMaxNumber;
}

VOICE_ELEMENT_DRUM_KIT::~VOICE_ELEMENT_DRUM_KIT() = default;

VOICE_ELEMENT_DRUM_KIT *VOICE_ELEMENT_DRUM_KIT::Clone() const
{
    return new VOICE_ELEMENT_DRUM_KIT(*this);
}

bool VOICE_ELEMENT_DRUM_KIT::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback)
{
    UVF_VOICE_ELEMENT_DRUM_KIT &r = GetData();
    const std::string name = reader->Name();
    if (name == "noteShift")
        return fallback();
    if (name == "primaryElement") {
        ReadElement(reader, r.primaryElement);
        return true;
    }
    if (name == "waveCycleMode") {
        r.waveCycleMode = ReadElementInt(reader, name, MSGCODE_VOICE_ELEMENT);
        return true;
    }
    if (name == "drumSetup") {
        DRUM_SETUP_SECTION section(r.drumSetup);
        return section.Load(reader, version);
    }
    if (name == "blockComposition") {
        // The EQ block holds nothing and has no voice-file form, so the
        // composition read from the file never has one: the element's
        // EQ block stays as it was before the read.
        const bool equalizer = Composition().HasBlock(BLOCK_KIND::EQ);
        if (!LoadBlockComposition(version, reader))
            return false;
        if (equalizer)
            Composition().CreateBlock(BLOCK_KIND::EQ);
        return true;
    }
    return VOICE_ELEMENT::SetPrm(version, reader, fallback);
}

DOM_DOCUMENT VOICE_ELEMENT_DRUM_KIT::MakeUVF()
{
    const UVF_VOICE_ELEMENT_DRUM_KIT &r = GetData();
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("voiceElement");
    root.SetAttribute("xsi:type", UvfTypeText<DRUM_KIT_ELEMENT_TRAITS>("VOICE_ELEMENT"));
    root.SetAttribute("number", static_cast<std::uint32_t>(r.number));
    document.AppendChild(root);
    AddElement(root, "name", r.name);
    AddElement(root, "volume", r.volume);
    AddElement(root, "pan", LIB::FormatFixed6(r.pan));
    AddElement(root, "noteLimitHi", r.noteLimitHi);
    AddElement(root, "noteLimitLo", r.noteLimitLo);
    AddElement(root, "velocityLimitHi", std::to_string(r.velocityLimitHi));
    AddElement(root, "velocityLimitLo", std::to_string(r.velocityLimitLo));
    static const char *const bankEnableNames[BLOCK_KIND_COUNT] = {
        "oscillatorBankEnable", "triggerBankEnable",   "panBankEnable",    "lfoBankEnable",
        "pitchBankEnable",      "amplitudeBankEnable", "filterBankEnable", "eqBankEnable"};
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        AddElement(root, bankEnableNames[BlockIndex(kind)], UVF_FLAG(r.BankEnable(kind) ? 1 : 0));
    if (!r.elementEnable)
        AddElement(root, "elementEnable", UVF_FLAG(0));
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        if (!HasElementBank(index))
            continue;
        DOM_ELEMENT bank = GetpElmBnk(index)->MakeUVF().FirstChildElement();
        if (bank.IsNullNode())
            continue;
        bank.SetAttribute("number", static_cast<std::uint32_t>(index));
        root.AppendChild(bank);
    }
    DOM_ELEMENT composition = Composition().MakeUVF().FirstChildElement();
    if (!composition.IsNullNode())
        root.AppendChild(composition);
    AddElement(root, "primaryElement", r.primaryElement);
    AddElement(root, "waveCycleMode", std::to_string(r.waveCycleMode));
    DOM_ELEMENT setup = document.CreateElement(DRUM_SETUP_SECTION::ELEMENT);
    root.AppendChild(setup);
    UVF_DRUM_SETUP::Table().Write(*this, setup, r.drumSetup);
    return document;
}

unsigned VOICE_ELEMENT_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (!NeedBinaryROMOut())
        return 0;
    const UVF_VOICE_ELEMENT_DRUM_KIT &r = GetData();
    static const std::string file = std::string(DRUM_KIT_TYPE::UNIT_DIR) + "/vsf_vce_elm_drum_kit";
    const std::uint32_t code = MSGCODE_VOICE_ELEMENT;
    const std::uint8_t noteLo = LIB::_limituc_log(code, "noteLimitLo", file, __LINE__, r.noteLimitLo, 0, 127);
    const std::uint8_t noteHi = LIB::_limituc_log(code, "noteLimitHi", file, __LINE__, r.noteLimitHi, 0, 127);
    const std::uint8_t velocityLo =
        LIB::_limituc_log(code, "velocityLimitLo", file, __LINE__, r.velocityLimitLo, 1, 127);
    const std::uint8_t velocityHi =
        LIB::_limituc_log(code, "velocityLimitHi", file, __LINE__, r.velocityLimitHi, 1, 127);
    const std::uint8_t volume =
        LIB::_limituc_log(code, "volume", file, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::uint8_t pan =
        LIB::_limituc_log(code, "pan", file, __LINE__, LIB::rint((r.pan + 1.0) * 63.0 + 1.0), 1, 127);
    const bool current = !(setting.version < UVF_BINARY_VERSION::Version1_0());
    std::uint8_t bankBits = 0;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (r.BankEnable(kind))
            bankBits |= static_cast<std::uint8_t>(0x80u >> BlockIndex(kind));
    }
    unsigned enabledBanks = 0;
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        if (HasElementBank(index) && GetpElmBnk(index)->GetData().bankEnable)
            ++enabledBanks;
    }
    const std::uint8_t primary = current && r.primaryElement ? 1 : 0;
    const std::uint8_t cycles =
        current ? static_cast<std::uint8_t>(((static_cast<std::uint32_t>(r.waveCycleMode) & 0x0F) << 4) |
                                            (static_cast<std::uint32_t>(r.waveCycleMaxNumber) & 0x0F))
                : 0;
    const std::uint8_t header[12] = {volume, pan,        0,        0,       noteHi, noteLo, velocityHi,
                                     velocityLo, bankBits, primary, cycles, static_cast<std::uint8_t>(enabledBanks)};
    for (std::uint8_t byte : header)
        sink.Put8(byte);
    r.drumSetup.Encode(sink);
    const unsigned compositionSize = EncodeBlockComposition(sink, setting);
    return RECORD_SIZE + compositionSize + EncodeBanks(sink, setting);
}

bool VOICE_ELEMENT_DRUM_KIT::IsConvertible(const UVF_BINARY_VERSION &version) const
{
    const UVF_VOICE_ELEMENT_DRUM_KIT &r = GetData();
    if (version < UVF_BINARY_VERSION::Version1_1()) {
        auto inside = [](std::int32_t note) { return note >= 13 && note <= 91; };
        if (!inside(r.noteLimitHi) || !inside(r.noteLimitLo))
            return false;
    }
    if (!r.triggerBankEnable)
        return Composition().IsConvertible(version);
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        if (HasElementBank(index) && !GetpElmBnk(index)->IsConvertible(version))
            return false;
    }
    return true;
}

template class ELEMENT_DERIVED<DRUM_KIT_ELEMENT_TRAITS>;
template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_DRUM_KIT>;

}  // namespace VSF
