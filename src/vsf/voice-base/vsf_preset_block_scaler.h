// Carries one edit of a block kind into the same block of every bank of a
// preset element: each scaled parameter of a bank becomes the value it had at
// set-up plus (edit value - mean over the banks), silently clamped to the
// parameter's fixed bounds. Restore puts back what the banks held before the
// last application.
//
// The scaler knows no banks, elements or files: it works on the block
// pointers its owner gives it. Which parameters are scaled, with their
// storage types and bounds, comes from a descriptor table per block record
// type (BLOCK_SCALER_PARAMETERS<T>, specialised beside the record types).
#pragma once

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace VSF {
namespace PRESETEDIT {

namespace detail {

// A computed value in a parameter's storage type.
template <typename V>
V round2uvf_t(double value)
{
    if constexpr (std::is_same_v<V, double>)
        return value;
    else if constexpr (std::is_same_v<V, unsigned char>)
        return static_cast<unsigned char>(static_cast<std::uint64_t>(LIB::rint(value)) & 0xFFu);
    else
        return static_cast<V>(LIB::rint(value));
}

}  // namespace detail

// One scaled parameter of block record T: how to read and write it, whether
// it is stored as an integer, and its inclusive bounds.
template <class T>
struct SCALED_FIELD {
    double (*get)(const T &);
    void (*set)(T &, double);  // the value is already in range and rounded
    bool integer;
    double min;
    double max;
};

// Describes member M of T; the member is a double, a 32-bit integer or a
// value type wrapping one of them.
template <auto M, class T>
SCALED_FIELD<T> ScaledField(double min, double max)
{
    using MEMBER = std::remove_reference_t<decltype(std::declval<T &>().*M)>;
    using V = typename UVF_UNDERLYING<MEMBER>::type;
    static_assert(std::is_same_v<V, double> || std::is_same_v<V, std::int32_t>,
                  "scaled parameters are doubles or 32-bit integers");
    SCALED_FIELD<T> field;
    field.get = [](const T &r) { return static_cast<double>(UVF_UNDERLYING<MEMBER>::get(r.*M)); };
    field.set = [](T &r, double v) { r.*M = MEMBER(detail::round2uvf_t<V>(v)); };
    field.integer = std::is_same_v<V, std::int32_t>;
    field.min = min;
    field.max = max;
    return field;
}

// Specialised per block record type: static const std::vector<SCALED_FIELD<T>> &Fields().
template <class T>
struct BLOCK_SCALER_PARAMETERS;

template <class T>
class BlockScaler {
public:
    struct ScaledParameter {
        std::vector<double> base;  // each bank's value at Reset
        double min = 0.0;
        double max = 0.0;
        double mean = 0.0;  // rounded half away from zero for an integer parameter
    };

    // Rebuilds the scaler from the banks' blocks; false (and nothing changes)
    // for an empty list.
    bool Reset(const std::vector<T *> &blocks)
    {
        if (blocks.empty())
            return false;
        const auto &fields = Fields();
        blocks_ = blocks;
        saved_.clear();
        saved_.reserve(blocks.size());
        params_.assign(fields.size(), ScaledParameter{});
        for (auto &p : params_)
            p.base.assign(blocks.size(), 0.0);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            saved_.push_back(*blocks[i]);
            for (std::size_t k = 0; k < fields.size(); ++k)
                params_[k].base[i] = fields[k].get(*blocks[i]);
        }
        for (std::size_t k = 0; k < fields.size(); ++k) {
            auto &p = params_[k];
            p.min = fields[k].min;
            p.max = fields[k].max;
            double sum = 0.0;
            for (double b : p.base)
                sum += b;
            const double mean = sum / static_cast<double>(blocks.size());
            p.mean = fields[k].integer ? static_cast<double>(LIB::rint(mean)) : mean;
        }
        return true;
    }

    // Writes every scaled parameter of every live bank block from the edit
    // block; records what the banks held just before.
    bool ApplyScaledValue(const T &edit)
    {
        const auto &fields = Fields();
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            T *block = blocks_[i];
            if (!block)
                continue;
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const auto &f = fields[k];
                const auto &p = params_[k];
                f.set(saved_[i], f.get(*block));
                double x = (f.get(edit) - p.mean) + p.base[i];
                if (x < p.min)
                    x = p.min;
                if (x > p.max)
                    x = p.max;
                f.set(*block, x);
            }
        }
        return true;
    }

    // Writes the values recorded before the last application back.
    bool Restore()
    {
        const auto &fields = Fields();
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (!blocks_[i])
                continue;
            for (const auto &f : fields)
                f.set(*blocks_[i], f.get(saved_[i]));
        }
        return true;
    }

    // The owner's check of its banks before an application: entry i stays
    // bound only while current[i] is still the block it was set up with.
    // A block that was deleted or replaced is never touched again; the other
    // banks keep their bases and so their offsets.
    void Retain(const std::vector<T *> &current)
    {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (i >= current.size() || current[i] != blocks_[i])
                blocks_[i] = nullptr;
        }
    }

    // Sets every scaled parameter of `edit` to its mean.
    void FillMeans(T &edit) const
    {
        const auto &fields = Fields();
        for (std::size_t k = 0; k < fields.size(); ++k)
            fields[k].set(edit, k < params_.size() ? params_[k].mean : 0.0);
    }

    const std::vector<T *> &Blocks() const { return blocks_; }
    const std::vector<ScaledParameter> &Parameters() const { return params_; }

private:
    static const std::vector<SCALED_FIELD<T>> &Fields() { return BLOCK_SCALER_PARAMETERS<T>::Fields(); }

    std::vector<T *> blocks_;
    std::vector<T> saved_;
    std::vector<ScaledParameter> params_;
};

}  // namespace PRESETEDIT
}  // namespace VSF
