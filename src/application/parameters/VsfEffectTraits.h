#pragma once
// The insertion effect of a voice is chosen in two steps: a category from one
// of three category lists (chosen by instrument model) and a type within the
// category's table. The category parameter owns the type parameter's facade
// and, on a category change, puts a type parameter over the new category's
// table into that same facade, so views stay bound to one facade.
//
// Opening a voice never changes its effect: the category parameter starts at
// the category whose table holds the stored type pair (or at the stored
// category when none does), connecting writes nothing, and the observers
// first hear the stored pair.

#include "VsfEffectTraitsTables.h"
#include "VsfParameterTraits.h"
#include "vsf/voice-base/vsf_efct.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace Application {

using EffectTypeCallback = std::function<void(const VsfParameterTraits::EffectPair &)>;

// The type of the insertion effect within one category's table T. It keeps
// no state: its index is read from the stored pair every time.
template <typename T>
class VsfEffectParameterType {
public:
    using TraitsType = T;

    VsfEffectParameterType(VSF::UVF_EFFECT_SET &set, const EffectTypeCallback *callback)
        : m_set(&set), m_callback(callback ? *callback : EffectTypeCallback([](const VsfParameterTraits::EffectPair &) {}))
    {
    }

    // The row holding the stored pair; 0 when no row does.
    int get() const { return T::Vlz::fromValue(storedPair()); }

    // Writes the row on every call, also when it is the one shown.
    void set(const int &index)
    {
        const int row = std::clamp(index, T::minimum, T::maximum);
        const VsfParameterTraits::EffectPair pair = T::Vlz::toValue(row);
        m_set->dspType = row;
        m_set->insertionEffectCopy.typeMsb = pair.first;
        m_set->insertionEffectCopy.typeLsb = pair.second;
        m_callback(pair);
    }

    VsfParameterTraits::EffectPair storedPair() const
    {
        return {m_set->insertionEffectCopy.typeMsb, m_set->insertionEffectCopy.typeLsb};
    }

private:
    VSF::UVF_EFFECT_SET *m_set;
    EffectTypeCallback m_callback;
};

namespace VsfParameterTraits {

// What the three category lists share: the range 0..m-1, the through
// category (the last) as initial index, the texts as a table and the type
// trait of each category. `Texts::A` holds the m texts, `Types` the m type
// traits in list order.
template <typename Texts, typename... Types>
struct EffectCategoryTrait {
    using ValueType = int;
    using TypeList = std::tuple<Types...>;
    static constexpr int count = static_cast<int>(sizeof...(Types));
    static constexpr int minimum = 0;
    static constexpr int maximum = count - 1;
    static constexpr int initial = count - 1;
    using Stz = Detail::VsfParameterTraits::ArrayStz<Texts>;
    static QString prefix() { return QString(); }
    static QString suffix() { return QString(); }

    // Puts into `facade` the type parameter of `category` (the through type
    // for any index outside the list but the last), named by the category.
    template <template <typename> class Parameter>
    static Application::ParameterFacade &buildChild(Application::ParameterFacade &facade, VSF::UVF_EFFECT_SET &set,
                                                     const EffectTypeCallback *callback, const int &category)
    {
        const int chosen = category >= 0 && category < count - 1 ? category : count - 1;
        return attachChild<Parameter, 0>(facade, set, callback, chosen);
    }

    // The category whose table holds `pair`; -1 when none does.
    static int categoryOf(const EffectPair &pair) { return findCategory<0>(pair); }

private:
    template <template <typename> class Parameter, int I>
    static Application::ParameterFacade &attachChild(Application::ParameterFacade &facade, VSF::UVF_EFFECT_SET &set,
                                                      const EffectTypeCallback *callback, int category)
    {
        if constexpr (I + 1 < count) {
            if (category != I)
                return attachChild<Parameter, I + 1>(facade, set, callback, category);
        }
        using Type = std::tuple_element_t<I, TypeList>;
        return facade.attach(Parameter<Type>(set, callback), Stz::toString(I));
    }

    template <int I>
    static int findCategory(const EffectPair &pair)
    {
        if constexpr (I < count) {
            using Type = std::tuple_element_t<I, TypeList>;
            for (unsigned long row = 0; row < Type::rows; ++row) {
                if (Type::A[row].first == pair)
                    return I;
            }
            return findCategory<I + 1>(pair);
        } else {
            return -1;
        }
    }
};

struct EffectCategoryTexts {
    static constexpr const char *A[] = {"Reverb",     "Chorus",  "Er/Karaoke",   "Eq/Enhancer", "Flanger",
                                        "Delay",      "Distortion", "Distortion+", "Dynamic",     "Misc",
                                        "Phaser",     "Pitch Change", "Rotary Sp", "Spatial",     "Tremolo",
                                        "Wah Auto",   "Wah Tch/Pdl", "(Thru)"};
};
struct Cv5EffectCategoryTexts {
    static constexpr const char *A[] = {"Reverb", "Modulation", "Legacy", "EQ & Comp", "Distortion", "Delay", "Thru"};
};
struct ArvenaEffectCategoryTexts {
    static constexpr const char *A[] = {"Reverb",     "Delay", "Distortion", "EQ & Comp",
                                        "Modulation", "Misc.", "Legacy",     "Thru"};
};

// The default list (18 categories).
struct EffectCategory
    : EffectCategoryTrait<EffectCategoryTexts, EffectTypeReverb, EffectTypeChorus, EffectTypeErKaraoke,
                          EffectTypeEqEnhancer, EffectTypeFlanger, EffectTypeDelay, EffectTypeDistortion,
                          EffectTypeDistortionPlus, EffectTypeDynamic, EffectTypeMisc, EffectTypePhaser,
                          EffectTypePitchChange, EffectTypeRotarySp, EffectTypeSpatial, EffectTypeTremolo,
                          EffectTypeWahAuto, EffectTypeWahTchPdl, EffectTypeThru> {
};

// The list of the fifth Corvik model (7 categories).
struct Cv5EffectCategory
    : EffectCategoryTrait<Cv5EffectCategoryTexts, Cv5EffectTypeReverb, Cv5EffectTypeModulation, Cv5EffectTypeLegacy,
                          Cv5EffectTypeEqComp, Cv5EffectTypeDistortion, Cv5EffectTypeDelay, Cv5EffectTypeThru> {
};

// The Arvena list (8 categories).
struct ArvenaEffectCategory
    : EffectCategoryTrait<ArvenaEffectCategoryTexts, ArvenaEffectTypeReverb, ArvenaEffectTypeDelay,
                          ArvenaEffectTypeDistortion, ArvenaEffectTypeEqComp, ArvenaEffectTypeModulation,
                          ArvenaEffectTypeMisc, ArvenaEffectTypeLegacy, ArvenaEffectTypeThru> {
};

// The variation value of the effect set, 0..16383.
template <int Initial, int Minimum, int Maximum>
struct BasicIntMidiValueTraits
    : BasicParameterTraits<int, Minimum, Maximum, Initial, Detail::ParameterTraits::LexicalStz<QString, int>,
                           Detail::ParameterTraits::LexicalVlz<int, int>> {
};

}  // namespace VsfParameterTraits

// The category of the insertion effect within list C; it owns the facade
// of the type parameter (its child) and rebuilds it on every change.
template <typename C>
class VsfEffectParameterCategory {
public:
    using TraitsType = C;

    VsfEffectParameterCategory(VSF::UVF_EFFECT_SET &set, const EffectTypeCallback &callback, int category = 0)
        : m_set(&set), m_category(category), m_callback(callback)
    {
    }

    // Makes `child` the type parameter of the present category. Nothing is
    // written: the observers hear the stored pair once.
    VsfEffectParameterCategory &connect(const std::shared_ptr<Application::ParameterFacade> &child)
    {
        m_child = child;
        if (!m_child)
            return *this;
        C::template buildChild<VsfEffectParameterType>(*m_child, *m_set, &m_callback, m_category);
        if (m_callback)
            m_callback({m_set->insertionEffectCopy.typeMsb, m_set->insertionEffectCopy.typeLsb});
        return *this;
    }

    // Switches to `category`: the child takes its table and row 0, which is
    // written and reported; then dspCategory is written. The present
    // category again changes nothing.
    VsfEffectParameterCategory &operator=(const int &category)
    {
        if (category == m_category)
            return *this;
        if (m_child) {
            C::template buildChild<VsfEffectParameterType>(*m_child, *m_set, &m_callback, category);
            m_child->setValue(0);
        }
        m_category = category;
        m_set->dspCategory = category;
        return *this;
    }

    int get() const { return m_category; }
    void set(const int &category) { *this = category; }

private:
    VSF::UVF_EFFECT_SET *m_set;
    std::shared_ptr<Application::ParameterFacade> m_child;
    int m_category;
    EffectTypeCallback m_callback;
};

namespace VoiceTraits {
namespace Factory {

// The facade of a type parameter over T's table, named by the factory's
// name. Nothing is written to the effect set.
template <typename T>
class EffectTypeFactory {
public:
    explicit EffectTypeFactory(std::string name) : m_name(std::move(name)) {}

    std::shared_ptr<Application::ParameterFacade> operator()(VSF::UVF_EFFECT_SET &set, EffectTypeCallback &callback) const
    {
        const VsfEffectParameterType<T> parameter(set, &callback);
        return std::make_shared<Application::ParameterFacade>(parameter, parameterName(m_name), nullptr);
    }

private:
    std::string m_name;
};

// The facade of a category parameter over list C, connected to the child
// facade given here. It starts at the category whose table holds the stored
// type pair, or at the stored category when no table of the list does.
template <typename C>
class EffectCategoryFactory {
public:
    EffectCategoryFactory(std::shared_ptr<Application::ParameterFacade> child, std::string name)
        : m_child(std::move(child)), m_name(std::move(name))
    {
    }

    std::shared_ptr<Application::ParameterFacade> operator()(VSF::UVF_EFFECT_SET &set, EffectTypeCallback &callback) const
    {
        const VsfParameterTraits::EffectPair stored(set.insertionEffectCopy.typeMsb, set.insertionEffectCopy.typeLsb);
        int category = C::categoryOf(stored);
        if (category < 0)
            category = std::clamp(static_cast<int>(set.dspCategory), C::minimum, C::maximum);
        VsfEffectParameterCategory<C> parameter(set, callback, category);
        parameter.connect(m_child);
        return std::make_shared<Application::ParameterFacade>(parameter, parameterName(m_name), nullptr);
    }

private:
    std::shared_ptr<Application::ParameterFacade> m_child;
    std::string m_name;
};

template <>
class ParameterFactory<VsfParameterTraits::EffectTypeThru> : public EffectTypeFactory<VsfParameterTraits::EffectTypeThru> {
public:
    using EffectTypeFactory::EffectTypeFactory;
};

template <>
class ParameterFactory<VsfParameterTraits::EffectCategory> : public EffectCategoryFactory<VsfParameterTraits::EffectCategory> {
public:
    using EffectCategoryFactory::EffectCategoryFactory;
};

template <>
class ParameterFactory<VsfParameterTraits::Cv5EffectCategory>
    : public EffectCategoryFactory<VsfParameterTraits::Cv5EffectCategory> {
public:
    using EffectCategoryFactory::EffectCategoryFactory;
};

template <>
class ParameterFactory<VsfParameterTraits::ArvenaEffectCategory>
    : public EffectCategoryFactory<VsfParameterTraits::ArvenaEffectCategory> {
public:
    using EffectCategoryFactory::EffectCategoryFactory;
};

}  // namespace Factory
}  // namespace VoiceTraits
}  // namespace Application
