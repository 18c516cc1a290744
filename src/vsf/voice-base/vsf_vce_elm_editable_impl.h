#pragma once
// The bodies of ELEMENT_DERIVED_EDITABLE (vsf_vce_elm_editable.h). Included
// only by an editable voice type's source file, after the scaler tables of
// its trigger..filter records, which then instantiates the template for its
// element class.

#include "vsf_vce_elm_editable.h"

namespace VSF {

template <class ELEMENT>
ELEMENT_DERIVED_EDITABLE<ELEMENT>::ELEMENT_DERIVED_EDITABLE() : editable_(this->CompositionFactory())
{
    InitializeEditBlock();
}

template <class ELEMENT>
ELEMENT_DERIVED_EDITABLE<ELEMENT>::ELEMENT_DERIVED_EDITABLE(const ELEMENT_DERIVED_EDITABLE &other)
    : ELEMENT(), editable_(this->CompositionFactory())
{
    AssignFrom(other);
}

template <class ELEMENT>
ELEMENT_DERIVED_EDITABLE<ELEMENT> &ELEMENT_DERIVED_EDITABLE<ELEMENT>::operator=(const ELEMENT_DERIVED_EDITABLE &other)
{
    AssignFrom(other);
    return *this;
}

template <class ELEMENT>
ELEMENT_DERIVED_EDITABLE<ELEMENT>::~ELEMENT_DERIVED_EDITABLE()
{
    Clear();
}

template <class ELEMENT>
void ELEMENT_DERIVED_EDITABLE<ELEMENT>::AssignFrom(const VOICE_ELEMENT &source)
{
    if (&source == this)
        return;
    Restore();
    ELEMENT::AssignFrom(source);
    if (const auto *other = dynamic_cast<const ELEMENT_DERIVED_EDITABLE *>(&source))
        editable_.CopyFrom(other->editable_);
    // A source in the applied condition gives its applied values as the
    // copy's own bank values.
    applied_ = false;
    InitializeEditBlock();
}

template <class ELEMENT>
void ELEMENT_DERIVED_EDITABLE<ELEMENT>::InitializeEditBlock()
{
    Setup<0, TRG_R>(BLOCK_KIND::TRG);
    Setup<1, PAN_R>(BLOCK_KIND::PAN);
    Setup<2, LFO_R>(BLOCK_KIND::LFO);
    Setup<3, PIT_R>(BLOCK_KIND::PIT);
    Setup<4, AMP_R>(BLOCK_KIND::AMP);
    Setup<5, FLT_R>(BLOCK_KIND::FLT);
}

template <class ELEMENT>
void ELEMENT_DERIVED_EDITABLE<ELEMENT>::ApplyEditBlock()
{
    if (applied_)
        Restore();
    applied_ = true;
    Apply<0, TRG_R>(BLOCK_KIND::TRG);
    Apply<1, PAN_R>(BLOCK_KIND::PAN);
    Apply<2, LFO_R>(BLOCK_KIND::LFO);
    Apply<3, PIT_R>(BLOCK_KIND::PIT);
    Apply<4, AMP_R>(BLOCK_KIND::AMP);
    Apply<5, FLT_R>(BLOCK_KIND::FLT);
}

template <class ELEMENT>
void ELEMENT_DERIVED_EDITABLE<ELEMENT>::Restore()
{
    if (!applied_)
        return;
    applied_ = false;
    RestoreKind<0, TRG_R>(BLOCK_KIND::TRG);
    RestoreKind<1, PAN_R>(BLOCK_KIND::PAN);
    RestoreKind<2, LFO_R>(BLOCK_KIND::LFO);
    RestoreKind<3, PIT_R>(BLOCK_KIND::PIT);
    RestoreKind<4, AMP_R>(BLOCK_KIND::AMP);
    RestoreKind<5, FLT_R>(BLOCK_KIND::FLT);
}

template <class ELEMENT>
unsigned ELEMENT_DERIVED_EDITABLE<ELEMENT>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    ApplyEditBlock();
    unsigned result = 0;
    try {
        result = ELEMENT::EncodeBin(sink, setting);
    } catch (...) {
        Restore();
        throw;
    }
    Restore();
    return result;
}

template <class ELEMENT>
DOM_DOCUMENT ELEMENT_DERIVED_EDITABLE<ELEMENT>::MakeUVF()
{
    Restore();
    DOM_DOCUMENT document = ELEMENT::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    DOM_ELEMENT editable = editable_.MakeUVF().FirstChildElement();
    if (!root.IsNullNode() && !editable.IsNullNode())
        root.AppendChild(editable);
    return document;
}

template <class ELEMENT>
bool ELEMENT_DERIVED_EDITABLE<ELEMENT>::Load(XML_STREAM_READER *reader, const UVF_VERSION &version)
{
    Restore();
    Clear();
    if (!ELEMENT::Load(reader, version))
        return false;
    InitializeEditBlock();
    return true;
}

template <class ELEMENT>
bool ELEMENT_DERIVED_EDITABLE<ELEMENT>::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return this->SetPrm(version, reader, [this, &version, reader]() {
        if (std::string(reader->Name()) == "elementEditable")
            return editable_.Load(reader, version);
        return VOICE_ELEMENT::SkipElement(reader);
    });
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditOscBlock() -> OSC_R &
{
    return ELEMENT::EditOscBlock();
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditTrgBlock() -> TRG_R &
{
    return EditOf<TRG_R>(BLOCK_KIND::TRG, [this]() -> TRG_R & { return ELEMENT::EditTrgBlock(); });
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditPanBlock() -> PAN_R &
{
    return EditOf<PAN_R>(BLOCK_KIND::PAN, [this]() -> PAN_R & { return ELEMENT::EditPanBlock(); });
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditLfoBlock() -> LFO_R &
{
    return EditOf<LFO_R>(BLOCK_KIND::LFO, [this]() -> LFO_R & { return ELEMENT::EditLfoBlock(); });
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditPitBlock() -> PIT_R &
{
    return EditOf<PIT_R>(BLOCK_KIND::PIT, [this]() -> PIT_R & { return ELEMENT::EditPitBlock(); });
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditAmpBlock() -> AMP_R &
{
    return EditOf<AMP_R>(BLOCK_KIND::AMP, [this]() -> AMP_R & { return ELEMENT::EditAmpBlock(); });
}

template <class ELEMENT>
auto ELEMENT_DERIVED_EDITABLE<ELEMENT>::EditFltBlock() -> FLT_R &
{
    return EditOf<FLT_R>(BLOCK_KIND::FLT, [this]() -> FLT_R & { return ELEMENT::EditFltBlock(); });
}

}  // namespace VSF
