#include "vsf_efct.h"

#include <stdexcept>

#define VSF_UNIT_FILE "vsf/voice_base/vsf_efct"

namespace VSF {

namespace {

using IE = UVF_INSERTION_EFFECT;
double IE::*const kParameters[16] = {&IE::prm1,  &IE::prm2,  &IE::prm3,  &IE::prm4,  &IE::prm5,  &IE::prm6,
                                      &IE::prm7,  &IE::prm8,  &IE::prm9,  &IE::prm10, &IE::prm11, &IE::prm12,
                                      &IE::prm13, &IE::prm14, &IE::prm15, &IE::prm16};

}  // namespace

double UVF_INSERTION_EFFECT::*UVF_INSERTION_EFFECT::Parameter(int n)
{
    return n >= 1 && n <= 16 ? kParameters[n - 1] : nullptr;
}

const UVF_FIELD_TABLE<UVF_INSERTION_EFFECT> &UVF_INSERTION_EFFECT::Fields()
{
    static const UVF_FIELD_TABLE<IE> table = [] {
        std::vector<UVF_FIELD<IE>> fields{{"typeMsb", &IE::typeMsb}, {"typeLsb", &IE::typeLsb}};
        static const char *const names[16] = {"prm1", "prm2",  "prm3",  "prm4",  "prm5",  "prm6",  "prm7",  "prm8",
                                              "prm9", "prm10", "prm11", "prm12", "prm13", "prm14", "prm15", "prm16"};
        for (int i = 0; i < 16; ++i)
            fields.push_back({names[i], kParameters[i]});
        return UVF_FIELD_TABLE<IE>(std::move(fields), MSGCODE_INSERTION_EFFECT, VSF_UNIT_FILE);
    }();
    return table;
}

const UVF_FIELD_TABLE<UVF_EFFECT_SET> &UVF_EFFECT_SET::Fields()
{
    using R = UVF_EFFECT_SET;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"reverbSend", &R::reverbSend},
            {"chorusSend", &R::chorusSend},
            {"dspOnOff", &R::dspOnOff},
            {"dspCategory", &R::dspCategory},
            {"dspType", &R::dspType},
            {"dspDepth", &R::dspDepth},
            {"dspVariationOnOff", &R::dspVariationOnOff},
            {"dspVariationParameter", &R::dspVariationParameter},
            {"dspDryLevel", &R::dspDryLevel},
            {"dspMsb", &R::dspMsb},
            {"dspLsb", &R::dspLsb},
            {"specList", &R::specList},
        },
        MSGCODE_EFFECT_SET, VSF_UNIT_FILE);
    return table;
}

// ---------------------------------------------------------------------------

DOM_DOCUMENT INSERTION_EFFECT::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("insertionEffect");
    document.AppendChild(root);
    UVF_INSERTION_EFFECT::Fields().Write(*this, root, *record_);
    return document;
}

bool INSERTION_EFFECT::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "insertionEffect")
        return true;
    bool result = true;
    if (UVF_INSERTION_EFFECT::Fields().Read(*this, reader, *record_, name, result))
        return result;
    SkipElement(reader);
    return true;
}

// ---------------------------------------------------------------------------

EFFECT_SET::EFFECT_SET(const EFFECT_SET &other)
    : UVF_SERIALIZER(other), record_(std::make_unique<UVF_EFFECT_SET>(*other.record_))
{
    if (other.insertion_)
        InsertionEffect() = other.insertion_->GetData();
}

EFFECT_SET::~EFFECT_SET()
{
    record_.reset();
    DeleteInsertionEffect();
}

bool EFFECT_SET::operator==(const EFFECT_SET &other) const
{
    if (!(*record_ == *other.record_) || HasInsertionEffect() != other.HasInsertionEffect())
        return false;
    return !insertion_ || *insertion_ == *other.insertion_;
}

DOM_DOCUMENT EFFECT_SET::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("effectSet");
    document.AppendChild(root);
    UVF_EFFECT_SET::Fields().Write(*this, root, *record_);
    if (insertion_)
        root.AppendChild(insertion_->MakeUVF().FirstChildElement());
    return document;
}

bool EFFECT_SET::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "effectSet")
        return true;
    if (name == "insertionEffect")
        return LoadInsertionEffect(version, reader);
    bool result = true;
    if (UVF_EFFECT_SET::Fields().Read(*this, reader, *record_, name, result))
        return result;
    SkipElement(reader);
    return true;
}

bool EFFECT_SET::CreateInsertionEffect()
{
    if (insertion_)
        return false;
    insertion_ = std::make_unique<INSERTION_EFFECT>();
    return true;
}

void EFFECT_SET::DeleteInsertionEffect()
{
    insertion_.reset();
}

const UVF_INSERTION_EFFECT &EFFECT_SET::InsertionEffect() const
{
    if (!insertion_) {
        VSF_LOG(VMSG::LEVEL_FAILURE, MSGCODE_INSERTION_EFFECT, "Not exist.");
        throw std::domain_error("NULL POINTER ACCESS at InsertionEffect");
    }
    return insertion_->GetData();
}

UVF_INSERTION_EFFECT &EFFECT_SET::InsertionEffect()
{
    CreateInsertionEffect();
    return insertion_->GetData();
}

bool EFFECT_SET::LoadInsertionEffect(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    auto loaded = std::make_unique<INSERTION_EFFECT>();
    if (loaded->Load(reader, version))
        insertion_ = std::move(loaded);
    return true;
}

}  // namespace VSF
