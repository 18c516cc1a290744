#pragma once
// Factories of parameter blocks.
//
// A block composition creates blocks only through the factory of each kind,
// so it never names a voice type. BLOCK_FACTORY is the kind-independent face
// the composition works through; PARAMETER_BLOCK_FACTORY<B> is the factory of
// kind B (the generic blocks; the EQ factory of every voice type);
// BLOCK_FACTORY_DERIVED<B, T> makes a voice type's block class T.

#include <memory>

#include "vsf_blk.h"

namespace VSF {

class BLOCK_FACTORY {
public:
    virtual ~BLOCK_FACTORY() = default;
    virtual BLOCK_KIND Kind() const = 0;
    // A new block with a default record.
    virtual std::unique_ptr<PARAMETER_BLOCK> CreateBlock() const = 0;
    // A new block whose values are copied from `source`, a block of this
    // factory's kind.
    virtual std::unique_ptr<PARAMETER_BLOCK> CreateBlockCopy(const PARAMETER_BLOCK &source) const = 0;
    // A new factory of the same class.
    virtual std::unique_ptr<BLOCK_FACTORY> CloneFactory() const = 0;
};

template <class B>
class PARAMETER_BLOCK_FACTORY : public BLOCK_FACTORY {
public:
    BLOCK_KIND Kind() const override { return B::KIND; }

    // Owning pointers, as the binding templates hand them on.
    virtual B *Create() const { return new B(); }
    virtual B *CreateCopy(const B &source) const
    {
        B *block = Create();
        block->SetData(source.GetData());
        return block;
    }
    virtual PARAMETER_BLOCK_FACTORY *CreateFactory() const { return new PARAMETER_BLOCK_FACTORY(); }

    std::unique_ptr<PARAMETER_BLOCK> CreateBlock() const override
    {
        return std::unique_ptr<PARAMETER_BLOCK>(Create());
    }
    std::unique_ptr<PARAMETER_BLOCK> CreateBlockCopy(const PARAMETER_BLOCK &source) const override
    {
        return std::unique_ptr<PARAMETER_BLOCK>(CreateCopy(static_cast<const B &>(source)));
    }
    std::unique_ptr<BLOCK_FACTORY> CloneFactory() const override
    {
        return std::unique_ptr<BLOCK_FACTORY>(CreateFactory());
    }
};

// The factory of a voice type's block class T, whose kind base is B.
template <class B, class T>
class BLOCK_FACTORY_DERIVED : public PARAMETER_BLOCK_FACTORY<B> {
public:
    B *Create() const override { return new T(); }
    PARAMETER_BLOCK_FACTORY<B> *CreateFactory() const override { return new BLOCK_FACTORY_DERIVED(); }
};

template <class T> using OSCILLATOR_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<OSCILLATOR_BLOCK, T>;
template <class T> using TRIGGER_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<TRIGGER_BLOCK, T>;
template <class T> using PAN_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<PAN_BLOCK, T>;
template <class T> using LFO_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<LFO_BLOCK, T>;
template <class T> using PITCH_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<PITCH_BLOCK, T>;
template <class T> using AMPLITUDE_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<AMPLITUDE_BLOCK, T>;
template <class T> using FILTER_BLOCK_FACTORY_DERIVED = BLOCK_FACTORY_DERIVED<FILTER_BLOCK, T>;

}  // namespace VSF
