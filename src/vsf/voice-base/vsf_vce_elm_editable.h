#pragma once
// ELEMENT_DERIVED_EDITABLE: an element taken from a preset element of an
// instrument, whose banks keep their own values while the user edits one
// block per banked kind (trigger, pan, LFO, pitch, amplitude, filter). An
// edit is carried into the same block of every bank as an offset from the
// banks' mean (PRESETEDIT::BlockScaler), only while the instrument record is
// written: the banks hold their own values in memory and in the voice file.
//
// The edit blocks and the preset origin are written as "elementEditable",
// the last child of "voiceElement".
//
// ELEMENT is the voice type's element class (an ELEMENT_DERIVED). The
// bodies are in vsf_vce_elm_editable_impl.h: the editable type's source file
// includes them with the scaler tables of its trigger..filter records and
// instantiates the template once.

#include "vsf/utility/vsf_msg.h"
#include "vsf_blk_cmp.h"
#include "vsf_preset_block_scaler.h"
#include "vsf_uvf_complex_serializer.h"
#include "vsf_uvf_read_util.h"
#include "vsf_vce_elm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace VSF {

// Which preset element an editable element comes from.
class UVF_ELEMENT_EDITABLE {
public:
    virtual ~UVF_ELEMENT_EDITABLE() = default;
    // Equal only to a record of exactly this class with the same values.
    virtual bool operator==(const UVF_ELEMENT_EDITABLE &other) const
    {
        return typeid(other) == typeid(UVF_ELEMENT_EDITABLE) && compare(other);
    }
    virtual bool compare(const UVF_ELEMENT_EDITABLE &other) const
    {
        return originalProduct == other.originalProduct && originalMsb == other.originalMsb &&
               originalLsb == other.originalLsb && originalPcNum == other.originalPcNum &&
               originalElementNum == other.originalElementNum;
    }

    std::string originalProduct;
    std::uint8_t originalMsb = 0;
    std::uint8_t originalLsb = 0;
    std::uint8_t originalPcNum = 0;
    std::int32_t originalElementNum = 0;
};

template <class ELEMENT>
class ELEMENT_DERIVED_EDITABLE : public ELEMENT {
public:
    using OSC_R = typename ELEMENT::OSC_R;
    using TRG_R = typename ELEMENT::TRG_R;
    using PAN_R = typename ELEMENT::PAN_R;
    using LFO_R = typename ELEMENT::LFO_R;
    using PIT_R = typename ELEMENT::PIT_R;
    using AMP_R = typename ELEMENT::AMP_R;
    using FLT_R = typename ELEMENT::FLT_R;

    // The "elementEditable" part: the edit composition and the preset origin.
    class EDITABLE : public UVF_COMPLEX_SERIALIZER {
    public:
        explicit EDITABLE(const BLOCK_COMPOSITION_FACTORY &factory)
            : factory_(factory.CreateFactory()), composition_(factory_->Create(true))
        {
        }
        BLOCK_COMPOSITION &Composition() { return *composition_; }
        const BLOCK_COMPOSITION &Composition() const { return *composition_; }
        void CopyFrom(const EDITABLE &other)
        {
            composition_.reset(factory_->CreateCopy(*other.composition_));
            origin = other.origin;
        }

        unsigned MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
        DOM_DOCUMENT MakeUVF() override
        {
            DOM_DOCUMENT document = Document();
            document.Clear();
            DOM_ELEMENT root = document.CreateElement("elementEditable");
            document.AppendChild(root);
            DOM_ELEMENT composition = composition_->MakeUVF().FirstChildElement();
            if (!composition.IsNullNode())
                root.AppendChild(composition);
            AddElement(root, "originalProduct", origin.originalProduct);
            AddElement(root, "originalMsb", std::to_string(origin.originalMsb));
            AddElement(root, "originalLsb", std::to_string(origin.originalLsb));
            AddElement(root, "originalPcNum", std::to_string(origin.originalPcNum));
            AddElement(root, "originalElementNum", std::to_string(origin.originalElementNum));
            return document;
        }
        bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
        {
            const std::string name = reader->Name();
            if (name == "elementEditable")
                return true;
            if (name == "blockComposition")
                return composition_->Load(reader, version);
            if (name == "originalProduct")
                ReadElement(reader, origin.originalProduct);
            else if (name == "originalMsb")
                origin.originalMsb = static_cast<std::uint8_t>(ReadElementInt(reader, name, MSGCODE_VOICE_ELEMENT) & 0xFF);
            else if (name == "originalLsb")
                origin.originalLsb = static_cast<std::uint8_t>(ReadElementInt(reader, name, MSGCODE_VOICE_ELEMENT) & 0xFF);
            else if (name == "originalPcNum")
                origin.originalPcNum = static_cast<std::uint8_t>(ReadElementInt(reader, name, MSGCODE_VOICE_ELEMENT) & 0xFF);
            else if (name == "originalElementNum")
                origin.originalElementNum = ReadElementInt(reader, name, MSGCODE_VOICE_ELEMENT);
            else
                return SkipElement(reader);
            return true;
        }

        UVF_ELEMENT_EDITABLE origin;

    private:
        std::unique_ptr<BLOCK_COMPOSITION_FACTORY> factory_;
        std::unique_ptr<BLOCK_COMPOSITION> composition_;
    };

    ELEMENT_DERIVED_EDITABLE();
    ELEMENT_DERIVED_EDITABLE(const ELEMENT_DERIVED_EDITABLE &other);
    ELEMENT_DERIVED_EDITABLE &operator=(const ELEMENT_DERIVED_EDITABLE &other);
    ~ELEMENT_DERIVED_EDITABLE() override;

    // The element copy (the element factories call it): the element part as
    // any element of the type, then, from an editable source, its edit
    // composition, origin and applied flag; the scalers are set up again on
    // this element's own banks.
    void AssignFrom(const VOICE_ELEMENT &source);

    UVF_ELEMENT_EDITABLE &OriginalInfo() { return editable_.origin; }
    const UVF_ELEMENT_EDITABLE &OriginalInfo() const { return editable_.origin; }
    BLOCK_COMPOSITION &EditComposition() { return editable_.Composition(); }
    bool Applied() const { return applied_; }

    // Sets the scalers up from the banks and fills missing edit blocks with
    // the banks' means.
    void InitializeEditBlock();

    // Carries the edit blocks into the banks.
    void ApplyEditBlock();

    // Puts the banks' own values back.
    void Restore();

    // Deletes every edit block.
    void Clear() { editable_.Composition().DeleteAllBlock(); }

    OSC_R &EditOscBlock() override;
    TRG_R &EditTrgBlock() override;
    PAN_R &EditPanBlock() override;
    LFO_R &EditLfoBlock() override;
    PIT_R &EditPitBlock() override;
    AMP_R &EditAmpBlock() override;
    FLT_R &EditFltBlock() override;

    // The record, sized or written, carries the banks with the edits applied;
    // the banks hold their own values again afterwards, on every path.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;

    DOM_DOCUMENT MakeUVF() override;

    bool Load(XML_STREAM_READER *reader, const UVF_VERSION &version) override;

    using ELEMENT::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

private:
    template <class T>
    using SCALER = PRESETEDIT::BlockScaler<T>;

    // One set-up kind: the scaler, and the bank bankSlots and blocks it was given.
    template <class T>
    struct KIND_SCALER {
        SCALER<T> scaler;
        std::vector<unsigned> bankSlots;
        std::vector<std::uint64_t> serials;
    };

    // The block set up for entry i when that very block is still in place;
    // null once its bank or block was deleted or replaced.
    template <class T>
    static T *BankBlock(VOICE_ELEMENT &element, const KIND_SCALER<T> &entry, std::size_t i, BLOCK_KIND kind)
    {
        const unsigned slot = entry.bankSlots[i];
        if (!element.HasElementBank(slot))
            return nullptr;
        BLOCK_COMPOSITION &composition = element.GetpElmBnk(slot)->Composition();
        PARAMETER_BLOCK *block = composition.GetBlock(kind);
        if (!block || block->Serial() != entry.serials[i])
            return nullptr;
        return &composition.template BlockRecord<T>(kind);
    }

    template <class T>
    void RetainLive(KIND_SCALER<T> &entry, BLOCK_KIND kind)
    {
        std::vector<T *> current;
        for (std::size_t i = 0; i < entry.bankSlots.size(); ++i)
            current.push_back(BankBlock<T>(*this, entry, i, kind));
        entry.scaler.Retain(current);
    }

    template <std::size_t I, class T>
    void Setup(BLOCK_KIND kind)
    {
        auto &entry = std::get<I>(scalers_);
        entry = KIND_SCALER<T>{};
        if (!this->GetData().BankEnable(kind))
            return;
        std::vector<T *> blocks;
        for (unsigned slot = 0; slot < VOICE_ELEMENT::BANK_SLOTS; ++slot) {
            if (!this->HasElementBank(slot))
                continue;
            BLOCK_COMPOSITION &composition = this->GetpElmBnk(slot)->Composition();
            composition.CreateBlock(kind);
            blocks.push_back(&composition.template BlockRecord<T>(kind));
            entry.bankSlots.push_back(slot);
            entry.serials.push_back(composition.GetBlock(kind)->Serial());
        }
        entry.scaler.Reset(blocks);
        BLOCK_COMPOSITION &edit = editable_.Composition();
        if (!edit.HasBlock(kind)) {
            edit.CreateBlock(kind);
            entry.scaler.FillMeans(edit.template BlockRecord<T>(kind));
        }
    }

    template <std::size_t I, class T>
    void Apply(BLOCK_KIND kind)
    {
        if (!this->GetData().BankEnable(kind))
            return;
        auto &entry = std::get<I>(scalers_);
        // Banks or blocks deleted or replaced since set-up are left alone.
        RetainLive(entry, kind);
        BLOCK_COMPOSITION &edit = editable_.Composition();
        edit.CreateBlock(kind);
        entry.scaler.ApplyScaledValue(edit.template BlockRecord<T>(kind));
    }

    template <std::size_t I, class T>
    void RestoreKind(BLOCK_KIND kind)
    {
        if (!this->GetData().BankEnable(kind))
            return;
        auto &entry = std::get<I>(scalers_);
        RetainLive(entry, kind);
        entry.scaler.Restore();
    }

    template <class T, class OWN>
    T &EditOf(BLOCK_KIND kind, OWN own)
    {
        if (!this->GetData().BankEnable(kind))
            return own();
        BLOCK_COMPOSITION &edit = editable_.Composition();
        edit.CreateBlock(kind);
        return edit.template BlockRecord<T>(kind);
    }

    EDITABLE editable_;
    std::tuple<KIND_SCALER<TRG_R>, KIND_SCALER<PAN_R>, KIND_SCALER<LFO_R>, KIND_SCALER<PIT_R>, KIND_SCALER<AMP_R>,
               KIND_SCALER<FLT_R>>
        scalers_;
    bool applied_ = false;
};

}  // namespace VSF
