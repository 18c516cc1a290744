#include "vsf_vce_elm.h"

#include <utility>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_read_util.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_vce_elm"

namespace VSF {

namespace {

constexpr std::uint32_t ELEMENT_CODE = MSGCODE_VOICE_ELEMENT;
constexpr std::uint32_t BANK_CODE = MSGCODE_ELEMENT_BANK;

const char *const BANK_ENABLE_NAMES[BLOCK_KIND_COUNT] = {
    "oscillatorBankEnable", "triggerBankEnable", "panBankEnable",       "lfoBankEnable",
    "pitchBankEnable",      "amplitudeBankEnable", "filterBankEnable", "eqBankEnable",
};

// Removes the temporary default blocks of a record walk on every way out.
template <class REMOVE>
class TEMPORARY_BLOCKS {
public:
    explicit TEMPORARY_BLOCKS(REMOVE remove) : remove_(std::move(remove)) {}
    ~TEMPORARY_BLOCKS()
    {
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (made_[BlockIndex(kind)])
                remove_(kind);
        }
    }
    void Add(BLOCK_KIND kind) { made_[BlockIndex(kind)] = true; }

private:
    REMOVE remove_;
    std::array<bool, BLOCK_KIND_COUNT> made_{};
};

}  // namespace

// --- record -----------------------------------------------------------------------

UVF_FLAG &UVF_VOICE_ELEMENT::BankEnable(BLOCK_KIND kind)
{
    UVF_FLAG *const flags[BLOCK_KIND_COUNT] = {
        &oscillatorBankEnable, &triggerBankEnable,   &panBankEnable,    &lfoBankEnable,
        &pitchBankEnable,      &amplitudeBankEnable, &filterBankEnable, &eqBankEnable,
    };
    return *flags[BlockIndex(kind)];
}

bool UVF_VOICE_ELEMENT::BankEnable(BLOCK_KIND kind) const
{
    return const_cast<UVF_VOICE_ELEMENT *>(this)->BankEnable(kind) != 0;
}

bool UVF_VOICE_ELEMENT::compare(const UVF_VOICE_ELEMENT &other) const
{
    if (name != other.name || volume.value != other.volume.value || pan != other.pan ||
        noteShift != other.noteShift || noteLimitHi != other.noteLimitHi || noteLimitLo != other.noteLimitLo ||
        velocityLimitHi != other.velocityLimitHi || velocityLimitLo != other.velocityLimitLo ||
        (elementEnable != 0) != (other.elementEnable != 0))
        return false;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (BankEnable(kind) != other.BankEnable(kind))
            return false;
    }
    return true;
}

// --- element ----------------------------------------------------------------------

VOICE_ELEMENT::VOICE_ELEMENT(UVF_VOICE_ELEMENT *record, BLOCK_COMPOSITION_FACTORY *compositionFactory,
                             ELEMENT_BANK_FACTORY *bankFactory)
    : record_(record),
      composition_(compositionFactory->Create(true)),
      compositionFactory_(compositionFactory),
      bankFactory_(bankFactory)
{
}

VOICE_ELEMENT::~VOICE_ELEMENT()
{
    bankFactory_.reset();
    compositionFactory_.reset();
    composition_.reset();
    for (unsigned i = BANK_SLOTS; i-- > 0;)
        banks_[i].reset();
    record_.reset();
}

void VOICE_ELEMENT::ResetFactories(BLOCK_COMPOSITION_FACTORY *compositionFactory, ELEMENT_BANK_FACTORY *bankFactory)
{
    compositionFactory_.reset(compositionFactory);
    bankFactory_.reset(bankFactory);
}

void VOICE_ELEMENT::AssignFrom(const VOICE_ELEMENT &source)
{
    if (&source == this)
        return;
    SetData(source.GetData());
    ResetFactories(source.compositionFactory_->CreateFactory(), source.bankFactory_->CreateFactory());
    composition_.reset(compositionFactory_->CreateCopy(*source.composition_));
    for (unsigned i = 0; i < BANK_SLOTS; ++i) {
        if (!source.banks_[i])
            banks_[i].reset();
        else
            banks_[i].reset(bankFactory_->CreateCopy(*source.banks_[i]));
    }
}

void VOICE_ELEMENT::SetData(const UVF_VOICE_ELEMENT &record)
{
    UVF_VOICE_ELEMENT &mine = *record_;
    mine.number = record.number;
    mine.name = record.name;
    mine.volume = record.volume;
    mine.pan = record.pan;
    mine.noteShift = record.noteShift;
    mine.noteLimitHi = record.noteLimitHi;
    mine.noteLimitLo = record.noteLimitLo;
    mine.velocityLimitHi = record.velocityLimitHi;
    mine.velocityLimitLo = record.velocityLimitLo;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        mine.BankEnable(kind) = record.BankEnable(kind) ? 1 : 0;
    mine.elementEnable = record.elementEnable;
}

bool VOICE_ELEMENT::IsConvertible(const UVF_BINARY_VERSION &) const
{
    return true;
}

// --- banks ------------------------------------------------------------------------

bool VOICE_ELEMENT::CreateElementBank(unsigned index)
{
    if (index >= BANK_SLOTS || banks_[index])
        return false;
    std::unique_ptr<ELEMENT_BANK> bank(bankFactory_->Create());
    bank->GetData().number = index;
    banks_[index] = std::move(bank);
    return true;
}

unsigned VOICE_ELEMENT::CreateElementBank()
{
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        if (!banks_[index] && CreateElementBank(index))
            return index;
    }
    LIB::Fail(MAX_COUNT_OVER, BANK_CODE, LIB::ErrorText(MAX_COUNT_OVER), VSF_UNIT_FILE, __LINE__);
}

ELEMENT_BANK *VOICE_ELEMENT::GetpElmBnk(unsigned index)
{
    if (index >= BANK_SLOTS)
        LIB::Fail(MAX_INDEX_OVER, BANK_CODE, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    if (!banks_[index])
        CreateElementBank(index);
    return banks_[index].get();
}

const ELEMENT_BANK *VOICE_ELEMENT::GetpElmBnk(unsigned index) const
{
    if (index >= BANK_SLOTS)
        LIB::Fail(MAX_INDEX_OVER, BANK_CODE, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    if (!banks_[index])
        LIB::Fail(NOT_EXIST, BANK_CODE, LIB::ErrorText(NOT_EXIST), VSF_UNIT_FILE, __LINE__);
    return banks_[index].get();
}

void VOICE_ELEMENT::DeleteElementBank(unsigned index)
{
    if (index < BANK_SLOTS)
        banks_[index].reset();
}

void VOICE_ELEMENT::ReplaceElementBank(unsigned index, std::unique_ptr<ELEMENT_BANK> bank)
{
    if (index >= BANK_SLOTS)
        return;
    if (bank)
        bank->GetData().number = index;
    banks_[index] = std::move(bank);
}

// --- blocks -----------------------------------------------------------------------

bool VOICE_ELEMENT::CreateBlock(BLOCK_KIND kind)
{
    return composition_->CreateBlock(kind);
}

void VOICE_ELEMENT::DeleteBlock(BLOCK_KIND kind)
{
    composition_->DeleteBlock(kind);
}

bool VOICE_ELEMENT::CreateBankBlock(unsigned index, BLOCK_KIND kind)
{
    return HasElementBank(index) && banks_[index]->CreateBlock(kind);
}

void VOICE_ELEMENT::DeleteBankBlock(unsigned index, BLOCK_KIND kind)
{
    if (HasElementBank(index))
        banks_[index]->DeleteBlock(kind);
}

int VOICE_ELEMENT::GetWaveformType(const std::string &product) const
{
    return composition_ ? composition_->GetWaveformType(product) : 2;
}

// --- instrument record ------------------------------------------------------------

bool VOICE_ELEMENT::NeedBinaryROMOut() const
{
    if (!record_->elementEnable)
        return false;
    bool anyBankKind = false;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        anyBankKind = anyBankKind || record_->BankEnable(kind);
    if (!anyBankKind)
        return true;
    for (const auto &bank : banks_) {
        if (bank && bank->GetData().bankEnable)
            return true;
    }
    return false;
}

unsigned VOICE_ELEMENT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (!NeedBinaryROMOut())
        return 0;
    const UVF_VOICE_ELEMENT &r = *record_;
    const std::uint8_t noteLo =
        LIB::_limituc_log(ELEMENT_CODE, "noteLimitLo", VSF_UNIT_FILE, __LINE__, r.noteLimitLo, 0, 127);
    const std::uint8_t noteHi =
        LIB::_limituc_log(ELEMENT_CODE, "noteLimitHi", VSF_UNIT_FILE, __LINE__, r.noteLimitHi, 0, 127);
    const std::uint8_t velocityLo = LIB::_limituc_log(ELEMENT_CODE, "velocityLimitLo", VSF_UNIT_FILE,
                                                               __LINE__, r.velocityLimitLo, 1, 127);
    const std::uint8_t velocityHi = LIB::_limituc_log(ELEMENT_CODE, "velocityLimitHi", VSF_UNIT_FILE,
                                                               __LINE__, r.velocityLimitHi, 1, 127);
    const std::uint8_t volume = LIB::_limituc_log(ELEMENT_CODE, "volume", VSF_UNIT_FILE, __LINE__,
                                                           LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::uint8_t pan = LIB::_limituc_log(ELEMENT_CODE, "pan", VSF_UNIT_FILE, __LINE__,
                                                        LIB::rint((r.pan + 1.0) * 63.0 + 1.0), 1, 127);
    const std::int8_t shift =
        LIB::_limitsc_log(ELEMENT_CODE, "noteShift", VSF_UNIT_FILE, __LINE__, r.noteShift, -64, 63);

    std::uint8_t bankBits = 0;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (r.BankEnable(kind))
            bankBits |= static_cast<std::uint8_t>(0x80u >> BlockIndex(kind));
    }
    unsigned enabledBanks = 0;
    for (const auto &bank : banks_) {
        if (bank && bank->GetData().bankEnable)
            ++enabledBanks;
    }
    const unsigned char header[12] = {
        volume, pan, static_cast<unsigned char>(static_cast<std::uint8_t>(shift) & 0x7F), 0,
        noteHi, noteLo, velocityHi, velocityLo, bankBits, 0, 0, static_cast<unsigned char>(enabledBanks),
    };
    PutBytes(sink, header, sizeof header);
    const unsigned compositionSize = EncodeBlockComposition(sink, setting);
    return 12 + compositionSize + EncodeBanks(sink, setting);
}

unsigned VOICE_ELEMENT::EncodeBlockComposition(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    BLOCK_COMPOSITION &composition = *composition_;
    auto remove = [&composition](BLOCK_KIND kind) { composition.DeleteBlock(kind); };
    TEMPORARY_BLOCKS<decltype(remove)> temporary(remove);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (!record_->BankEnable(kind) && composition.CreateBlock(kind))
            temporary.Add(kind);
    }
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        composition.SetPresent(kind, !record_->BankEnable(kind));
    composition.SetPackagedTableNumber(GetAssignedPackagedTableNumber());
    const unsigned size = composition.EncodeBin(sink, setting);
    SetAssignedPackagedTableNumber(composition.GetAssignedPackagedTableNumber());
    return size;
}

unsigned VOICE_ELEMENT::EncodeBanks(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    unsigned total = 0;
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        ELEMENT_BANK *bank = banks_[index].get();
        if (!bank || !bank->GetData().bankEnable)
            continue;
        auto remove = [this, index](BLOCK_KIND kind) { DeleteBankBlock(index, kind); };
        TEMPORARY_BLOCKS<decltype(remove)> temporary(remove);
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (record_->BankEnable(kind) && !bank->Composition().HasBlock(kind) && CreateBankBlock(index, kind))
                temporary.Add(kind);
        }
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
            bank->Composition().SetPresent(kind, record_->BankEnable(kind));
        bank->SetPackagedTableNumber(GetAssignedPackagedTableNumber());
        total += bank->EncodeBin(sink, setting);
        SetAssignedPackagedTableNumber(bank->GetAssignedPackagedTableNumber());
    }
    return total;
}

unsigned VOICE_ELEMENT::MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeBin(sink, setting);
}

unsigned VOICE_ELEMENT::GetBinByteSize(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeBin(sink, setting);
}

unsigned VOICE_ELEMENT::MakeBinOfElementBlockCmp(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeBlockComposition(sink, setting);
}

unsigned VOICE_ELEMENT::GetBinByteSizeOfElementBlockCmp(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeBlockComposition(sink, setting);
}

unsigned VOICE_ELEMENT::MakeBinOfElementBank(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeBanks(sink, setting);
}

unsigned VOICE_ELEMENT::GetBinByteSizeOfElementBank(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeBanks(sink, setting);
}

template <class PART>
unsigned VOICE_ELEMENT::TableAreaWalk(unsigned own, const PART &part) const
{
    unsigned total = own;
    total += part(static_cast<const UVF_COMPLEX_SERIALIZER &>(*composition_), total);
    for (const auto &bank : banks_) {
        if (bank && bank->GetData().bankEnable)
            total += part(static_cast<const UVF_COMPLEX_SERIALIZER &>(*bank), total);
    }
    return total;
}

unsigned VOICE_ELEMENT::MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                           std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                           std::vector<const UVF_CNTN_DATA *> &cntnData,
                                           std::vector<unsigned> &cntnAddresses,
                                           const UVF_BINARY_SETTING &setting) const
{
    const unsigned own = UVF_COMPLEX_SERIALIZER::MakeBinOfTableArea(out, addressTableAddress, dataAddress, tables,
                                                                    tableAddresses, cntnData, cntnAddresses, setting);
    return TableAreaWalk(own, [&](const UVF_COMPLEX_SERIALIZER &part, unsigned written) {
        return part.MakeBinOfTableArea(out, addressTableAddress, dataAddress + written, tables, tableAddresses,
                                       cntnData, cntnAddresses, setting);
    });
}

unsigned VOICE_ELEMENT::GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables,
                                                  std::vector<unsigned> &tableAddresses,
                                                  std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                  std::vector<unsigned> &cntnAddresses,
                                                  const UVF_BINARY_SETTING &setting) const
{
    const unsigned own = UVF_COMPLEX_SERIALIZER::GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData,
                                                                           cntnAddresses, setting);
    return TableAreaWalk(own, [&](const UVF_COMPLEX_SERIALIZER &part, unsigned) {
        return part.GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData, cntnAddresses, setting);
    });
}

// --- voice file ---------------------------------------------------------------------

DOM_DOCUMENT VOICE_ELEMENT::MakeUVF()
{
    const UVF_VOICE_ELEMENT &r = *record_;
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("voiceElement");
    root.SetAttribute("number", static_cast<std::uint32_t>(r.number));
    document.AppendChild(root);
    AddElement(root, "name", r.name);
    AddElement(root, "volume", r.volume);
    AddElement(root, "pan", LIB::FormatFixed6(r.pan));
    AddElement(root, "noteShift", std::to_string(r.noteShift));
    AddElement(root, "noteLimitHi", r.noteLimitHi);
    AddElement(root, "noteLimitLo", r.noteLimitLo);
    AddElement(root, "velocityLimitHi", std::to_string(r.velocityLimitHi));
    AddElement(root, "velocityLimitLo", std::to_string(r.velocityLimitLo));
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        AddElement(root, BANK_ENABLE_NAMES[BlockIndex(kind)], UVF_FLAG(r.BankEnable(kind) ? 1 : 0));
    if (!r.elementEnable)
        AddElement(root, "elementEnable", UVF_FLAG(0));
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        if (!banks_[index])
            continue;
        DOM_ELEMENT bank = banks_[index]->MakeUVF().FirstChildElement();
        if (bank.IsNullNode())
            continue;
        bank.SetAttribute("number", static_cast<std::uint32_t>(index));
        root.AppendChild(bank);
    }
    if (composition_) {
        DOM_ELEMENT composition = composition_->MakeUVF().FirstChildElement();
        if (!composition.IsNullNode())
            root.AppendChild(composition);
    }
    return document;
}

bool VOICE_ELEMENT::Load(XML_STREAM_READER *reader, const UVF_VERSION &version)
{
    // The loop hands the element's own start tag over first; another one
    // after it would be read as if its children were this element's, and
    // its end would end this element early.
    bool opened = false;
    return UVF_SERIALIZER::Load(reader, [this, reader, &version, &opened] {
        if (std::string(reader->Name()) == "voiceElement") {
            if (opened) {
                LIB::Log(VMSG::LEVEL_ERROR, ELEMENT_CODE, "voiceElement: Nested.", VSF_UNIT_FILE, __LINE__);
                return false;
            }
            opened = true;
        }
        return SetPrm(version, reader);
    });
}

bool VOICE_ELEMENT::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [reader]() { return SkipElement(reader); });
}

bool VOICE_ELEMENT::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback)
{
    UVF_VOICE_ELEMENT &r = *record_;
    const std::string name = reader->Name();
    if (name == "voiceElement") {
        // The common refuses a number above 0xFFFE.
        std::int32_t number = 0;
        if (ReadNumberAttribute(reader, NUMBER_ATTRIBUTE(), ELEMENT_CODE, number))
            r.number = RecordNumber(number);
        return true;
    }
    if (name == "name") {
        ReadElement(reader, r.name);
    } else if (name == "volume") {
        r.volume = ReadElementReal(reader, name, ELEMENT_CODE);
    } else if (name == "pan") {
        r.pan = ReadElementReal(reader, name, ELEMENT_CODE);
    } else if (name == "noteShift") {
        r.noteShift = ReadElementInt(reader, name, ELEMENT_CODE);
    } else if (name == "noteLimitHi") {
        ReadElement(reader, r.noteLimitHi);
    } else if (name == "noteLimitLo") {
        ReadElement(reader, r.noteLimitLo);
    } else if (name == "velocityLimitHi") {
        r.velocityLimitHi = static_cast<UVF_VELOCITY>(ReadElementInt(reader, name, ELEMENT_CODE) & 0xFF);
    } else if (name == "velocityLimitLo") {
        r.velocityLimitLo = static_cast<UVF_VELOCITY>(ReadElementInt(reader, name, ELEMENT_CODE) & 0xFF);
    } else if (name == "elementEnable") {
        ReadElement(reader, r.elementEnable);
    } else if (name == "elementBank") {
        return LoadElementBank(version, reader);
    } else if (name == "blockComposition") {
        return LoadBlockComposition(version, reader);
    } else {
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
            if (name == BANK_ENABLE_NAMES[BlockIndex(kind)]) {
                ReadElement(reader, r.BankEnable(kind));
                return true;
            }
        }
        return fallback();
    }
    return true;
}

bool VOICE_ELEMENT::LoadElementBank(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    std::unique_ptr<ELEMENT_BANK> bank(bankFactory_->Create());
    if (!bank->Load(reader, version))
        return false;
    const std::uint32_t number = bank->GetData().number;
    if (number >= BANK_SLOTS) {
        // The load fails: say why.
        LIB::Log(VMSG::LEVEL_ERROR, BANK_CODE, "number: Out of range.", VSF_UNIT_FILE, __LINE__);
        return false;
    }
    if (banks_[number])
        LIB::Log(VMSG::LEVEL_WARNING, BANK_CODE, "elementBank: Overloaded.", VSF_UNIT_FILE, __LINE__);
    banks_[number] = std::move(bank);
    return true;
}

bool VOICE_ELEMENT::LoadBlockComposition(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    std::unique_ptr<BLOCK_COMPOSITION> composition(compositionFactory_->Create(false));
    if (!composition->Load(reader, version))
        return false;
    if (composition_)
        LIB::Log(VMSG::LEVEL_NOTE, MSGCODE_BLOCK_COMPOSITION, "blockComposition: Overloaded.", VSF_UNIT_FILE,
                 __LINE__);
    composition_ = std::move(composition);
    return true;
}

}  // namespace VSF
