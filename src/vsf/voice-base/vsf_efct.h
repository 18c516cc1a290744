#pragma once
// The effect set of a voice (reverb and chorus sends, the voice's DSP
// effect, a list of specification tokens) and the insertion effect that may
// live inside it (a type and sixteen parameters). Both are read from and
// written to the voice file, as `effectSet` with `insertionEffect` nested in
// it; neither writes an instrument record.

#include "vsf_field_table.h"
#include "vsf_uvf_serializer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace VSF {

class UVF_INSERTION_EFFECT {
public:
    virtual ~UVF_INSERTION_EFFECT() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_INSERTION_EFFECT &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    // The type, then the parameters as doubles (NaN equals nothing).
    virtual bool compare(const UVF_INSERTION_EFFECT &other) const { return Fields().Equal(*this, other); }

    static const UVF_FIELD_TABLE<UVF_INSERTION_EFFECT> &Fields();
    // The member of parameter n, 1 to 16 (null for any other n).
    static double UVF_INSERTION_EFFECT::*Parameter(int n);

    std::uint8_t typeMsb = 0;
    std::uint8_t typeLsb = 0;
    double prm1 = 0.0, prm2 = 0.0, prm3 = 0.0, prm4 = 0.0, prm5 = 0.0, prm6 = 0.0, prm7 = 0.0, prm8 = 0.0;
    double prm9 = 0.0, prm10 = 0.0, prm11 = 0.0, prm12 = 0.0, prm13 = 0.0, prm14 = 0.0, prm15 = 0.0, prm16 = 0.0;
};

class UVF_EFFECT_SET {
public:
    virtual ~UVF_EFFECT_SET() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_EFFECT_SET &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    // The twelve file fields (flags as on/off), then insertionEffectCopy.
    virtual bool compare(const UVF_EFFECT_SET &other) const
    {
        return Fields().Equal(*this, other) && insertionEffectCopy == other.insertionEffectCopy;
    }

    static const UVF_FIELD_TABLE<UVF_EFFECT_SET> &Fields();

    std::uint8_t reverbSend = 0;
    std::uint8_t chorusSend = 0;
    UVF_FLAG dspOnOff = 0;
    std::int32_t dspCategory = 0;
    std::int32_t dspType = 0;
    std::int32_t dspDepth = 0;
    UVF_FLAG dspVariationOnOff = 0;
    std::int32_t dspVariationParameter = 0;
    std::uint8_t dspDryLevel = 0;
    std::uint8_t dspMsb = 0;
    std::uint8_t dspLsb = 0;
    // Specification tokens separated by commas, kept as text.
    std::string specList;
    // A working copy of an insertion effect for the voice editor: never read
    // from or written to the file, only copied and compared.
    UVF_INSERTION_EFFECT insertionEffectCopy;
};

class INSERTION_EFFECT : public UVF_SERIALIZER {
public:
    INSERTION_EFFECT() : record_(std::make_unique<UVF_INSERTION_EFFECT>()) {}
    INSERTION_EFFECT(const INSERTION_EFFECT &other)
        : UVF_SERIALIZER(other), record_(std::make_unique<UVF_INSERTION_EFFECT>(*other.record_))
    {
    }
    INSERTION_EFFECT &operator=(const INSERTION_EFFECT &) = delete;
    ~INSERTION_EFFECT() override = default;

    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    // The `insertionEffect` element with all eighteen children.
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // Two sections are equal when their records are.
    bool operator==(const INSERTION_EFFECT &other) const { return *record_ == *other.record_; }

    const UVF_INSERTION_EFFECT &GetData() const { return *record_; }
    UVF_INSERTION_EFFECT &GetData() { return *record_; }

private:
    std::unique_ptr<UVF_INSERTION_EFFECT> record_;
};

class EFFECT_SET : public UVF_SERIALIZER {
public:
    EFFECT_SET() : record_(std::make_unique<UVF_EFFECT_SET>()) {}
    // The record, and the insertion effect when the other has one, copied.
    EFFECT_SET(const EFFECT_SET &other);
    EFFECT_SET &operator=(const EFFECT_SET &) = delete;
    ~EFFECT_SET() override;

    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    // The `effectSet` element: twelve children, then the insertion effect's
    // element when there is one.
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // Equal records, and equal insertion effects or none on both sides.
    bool operator==(const EFFECT_SET &other) const;

    const UVF_EFFECT_SET &GetData() const { return *record_; }
    UVF_EFFECT_SET &GetData() { return *record_; }

    // False, changing nothing, when there is one already.
    bool CreateInsertionEffect();
    void DeleteInsertionEffect();
    bool HasInsertionEffect() const { return static_cast<bool>(insertion_); }
    // Without an insertion effect: "Not exist." (level 4, code 0x10500),
    // then std::domain_error "NULL POINTER ACCESS at InsertionEffect".
    const UVF_INSERTION_EFFECT &InsertionEffect() const;
    // Made first (with the defaults) when there is none.
    UVF_INSERTION_EFFECT &InsertionEffect();
    // Reads the `insertionEffect` element the reader stands on into a new
    // insertion effect, which replaces the present one when it was read
    // whole; a failed read keeps the present one. Always true; conversion
    // errors pass through.
    bool LoadInsertionEffect(const UVF_VERSION &version, XML_STREAM_READER *reader);

private:
    std::unique_ptr<UVF_EFFECT_SET> record_;
    std::unique_ptr<INSERTION_EFFECT> insertion_;
};

}  // namespace VSF
