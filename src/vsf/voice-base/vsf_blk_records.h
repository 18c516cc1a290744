#pragma once
// The generic records of the parameter blocks and of the block composition.
//
// They hold no values: each voice type derives its own record from the one of
// each kind and adds its fields. Records are equal only when the other record
// is of exactly the same class; then the virtual `compare` decides. A voice
// type's `compare` takes the generic record, casts it to its own class (the
// exact-class test has already passed) and calls its base's `compare` first.

#include <typeinfo>

namespace VSF {

class UVF_PARAMETER_BLOCK {
public:
    virtual ~UVF_PARAMETER_BLOCK() = default;

    bool operator==(const UVF_PARAMETER_BLOCK &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_PARAMETER_BLOCK &other) const { return !(*this == other); }

    // Field-by-field comparison with a record of the same class.
    virtual bool compare(const UVF_PARAMETER_BLOCK &) const { return true; }
};

class UVF_OSCILLATOR_BLOCK : public UVF_PARAMETER_BLOCK {};
class UVF_TRIGGER_BLOCK : public UVF_PARAMETER_BLOCK {};
class UVF_PAN_BLOCK : public UVF_PARAMETER_BLOCK {};
class UVF_LFO_BLOCK : public UVF_PARAMETER_BLOCK {};
class UVF_PITCH_BLOCK : public UVF_PARAMETER_BLOCK {};
class UVF_AMPLITUDE_BLOCK : public UVF_PARAMETER_BLOCK {};
class UVF_FILTER_BLOCK : public UVF_PARAMETER_BLOCK {};
// The EQ block is the same for every voice type and holds no values.
class UVF_EQ_BLOCK : public UVF_PARAMETER_BLOCK {};

// The composition's own record: no values.
class UVF_BLOCK_COMPOSITION {
public:
    virtual ~UVF_BLOCK_COMPOSITION() = default;
    bool operator==(const UVF_BLOCK_COMPOSITION &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    virtual bool compare(const UVF_BLOCK_COMPOSITION &) const { return true; }
};

}  // namespace VSF
