#pragma once
// Parameter adapters: one editable, observable index bound to one value
// inside the voice data.
//
// HOW A TRAIT IS WRITTEN
//
// A trait is a type with static members only:
//
//   struct MyTrait {
//       using ValueType = VSF::UVF_DB;        // the voice value bound
//       static constexpr int minimum = 0;     // index range and initial index
//       static constexpr int maximum = 100;
//       static constexpr int initial = 0;
//       using Stz = ...;                      // index <-> text:
//                                             //   static QString toString(int);
//                                             //   static int fromString(const QString &);
//       using Vlz = ...;                      // index <-> stored value:
//                                             //   static ValueType toValue(int);
//                                             //   static int fromValue(const ValueType &);
//       static QString prefix();              // fixed texts around the value
//       static QString suffix();
//   };
//
// BasicParameterTraits<V, minimum, maximum, initial, Stz, Vlz> assembles one
// with empty prefix and suffix; derive from it and declare prefix() or
// suffix() again to give them texts:
//
//   struct LfoDelay : BasicParameterTraits<VSF::UVF_MSEC, 0, 50, 0,
//                                          ScaledStz<100>, ScaledVlz<VSF::UVF_MSEC, 100>> {
//       static QString suffix() { return QStringLiteral("msec"); }
//   };
//
// Tables: a text or value kind takes a table type with one static member A,
// a plain array or a std::array (constexpr or defined in a source file), and
// exposes it again as Stz::A or Vlz::A:
//
//   struct OnOffTexts { static constexpr const char *A[] = {"Off", "On"}; };
//   using Stz = ArrayStz<OnOffTexts>;               // MyTrait::Stz::A
//
// Kinds offered (Application::Detail::VsfParameterTraits unless noted):
//   ArrayStz<T>            T::A texts, index = position; unknown text -> 0
//   MapStz<T>              T::A {index, text} pairs (IndexText), first match
//   ArrayVlz<T>            T::A values in any order; nearest entry when absent
//   SortedArrayVlz<T, I>   T::A ascending; above the end gives I (pass the
//                          trait's initial index), a NaN gives 0
//   Inverter<Trait>        Trait with the value conversion on maximum - index
//   ScaledStz<Mul, Off>    text of index * Mul + Off, read back the same way
//   ScaledVlz<V, Mul, Div> stored = index * Mul / Div, index = stored * Div / Mul
//                          (integers divide with truncation; doubles go
//                          through toIndex)
//   Detail::ParameterTraits::LexicalStz<QString, int>   decimal text
//   Detail::ParameterTraits::LexicalVlz<V, int>         stored value = index
//
// An own conversion is a struct with the two static functions. A stored
// double becomes an index through toIndex(): a value within 1e-9 of a whole
// number is that number, any other is truncated toward zero, so every index a
// scaled trait writes reads back as written (0.58 * 100 is 57.99999999999999
// in double precision and still reads 58).
//
// Flags (VSF::UVF_FLAG) always store 1 for a non-zero value and 0 otherwise.
// A trait whose range is 0..1 is a switch: any value above 0 counts as 1.
//
// A parameter is made by VoiceTraits::Factory::ParameterFactory<Trait>
// ("name")(value, callback): callback null means the default one, which
// sends the whole voice to the open voice's preview again.

#include "OpenVoice.h"
#include "foundation/core/IParameter.h"
#include "foundation/core/ParameterFacade.h"
#include "vsf/utility/vsf_types.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Application {

namespace Detail {
namespace VsfParameterTraits {

// The index a stored number stands for: within 1e-9 (relative above 1) of a
// whole number gives that number, anything else is truncated toward zero.
// NaN gives 0; numbers beyond int are held at its limits.
int toIndex(double value);

// Decimal text of an index: digits, a leading minus for negatives.
QString decimalText(int value);
// The number a text begins with: leading white space skipped, an optional
// sign and digits read, the rest ignored; no number gives 0; a number beyond
// int gives the nearest limit.
int parseDecimal(const QString &text);

// One entry of a MapStz table.
struct IndexText {
    int index;
    const char *text;
};

// The number a voice value carries, as a double.
template <typename V>
double asNumber(const V &value)
{
    if constexpr (std::is_enum<V>::value) {
        return static_cast<double>(static_cast<std::underlying_type_t<V>>(value));
    } else {
        return static_cast<double>(VSF::UVF_UNDERLYING<V>::get(value));
    }
}

// A voice value made from a number of a table or a computation.
template <typename V, typename N>
V makeValue(N number)
{
    if constexpr (std::is_enum<V>::value) {
        return static_cast<V>(static_cast<std::underlying_type_t<V>>(number));
    } else {
        using U = typename VSF::UVF_UNDERLYING<V>::type;
        if constexpr (std::is_floating_point<U>::value || !std::is_floating_point<N>::value) {
            return V(static_cast<U>(number));
        } else {
            return V(static_cast<U>(toIndex(static_cast<double>(number))));
        }
    }
}

// Flags keep 1 for any non-zero value.
template <typename V>
V normalise(const V &value)
{
    return value;
}
template <>
inline VSF::UVF_FLAG normalise<VSF::UVF_FLAG>(const VSF::UVF_FLAG &value)
{
    return VSF::UVF_FLAG(value.value != 0 ? 1 : 0);
}

// Texts by position.
template <typename T>
struct ArrayStz : T {
    static QString toString(int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= std::size(T::A))
            return QString();
        return QString::fromLatin1(T::A[index]);
    }
    static int fromString(const QString &text)
    {
        for (std::size_t i = 0; i < std::size(T::A); ++i)
            if (text == QLatin1String(T::A[i]))
                return static_cast<int>(i);
        return 0;
    }
};

// Texts by {index, text} pairs, searched in table order.
template <typename T>
struct MapStz : T {
    static QString toString(int index)
    {
        for (const IndexText &entry : T::A)
            if (entry.index == index)
                return QString::fromLatin1(entry.text);
        return QString();
    }
    static int fromString(const QString &text)
    {
        for (const IndexText &entry : T::A)
            if (text == QLatin1String(entry.text))
                return entry.index;
        return 0;
    }
};

// Decimal text of index * Mul + Offset; a text is read back by the inverse
// step, the division truncated toward zero.
template <int Mul, int Offset = 0>
struct ScaledStz {
    static_assert(Mul != 0, "a scale of 0 cannot be read back");
    static QString toString(int index) { return decimalText(static_cast<int>(static_cast<long long>(index) * Mul + Offset)); }
    static int fromString(const QString &text)
    {
        return static_cast<int>((static_cast<long long>(parseDecimal(text)) - Offset) / Mul);
    }
};

// Stored values by position, in any order.
template <typename T>
struct ArrayVlz : T {
    template <typename V>
    static V toValueAs(int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= std::size(T::A))
            return makeValue<V>(0);
        return makeValue<V>(T::A[index]);
    }
    template <typename V>
    static int fromValueOf(const V &value)
    {
        const double v = asNumber(value);
        const std::size_t n = std::size(T::A);
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<double>(T::A[i]) == v)
                return static_cast<int>(i);
        qDebug().noquote() << "toooooooo pooooooor" << typeid(T).name();
        // The smallest entry not below the value, and the next smaller one.
        bool haveUpper = false, haveLower = false, upperIsSmallest = true;
        std::size_t upper = 0, lower = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double e = static_cast<double>(T::A[i]);
            if (e >= v && (!haveUpper || e < static_cast<double>(T::A[upper]))) {
                upper = i;
                haveUpper = true;
            }
        }
        if (!haveUpper)
            return 0;
        const double u = static_cast<double>(T::A[upper]);
        for (std::size_t i = 0; i < n; ++i) {
            const double e = static_cast<double>(T::A[i]);
            if (e < u) {
                upperIsSmallest = false;
                if (!haveLower || e > static_cast<double>(T::A[lower])) {
                    lower = i;
                    haveLower = true;
                }
            }
        }
        if (upperIsSmallest)
            return 0;
        const double l = static_cast<double>(T::A[lower]);
        return static_cast<int>(v - l < u - v ? lower : upper);
    }
};

// Stored values in ascending order; a value above the last entry gives
// AboveEnd (the trait's initial index).
// Values by position as ArrayVlz; only the reading back differs.
template <typename T, int AboveEnd = 0>
struct SortedArrayVlz : ArrayVlz<T> {
    template <typename V>
    static int fromValueOf(const V &value)
    {
        const double v = asNumber(value);
        const std::size_t n = std::size(T::A);
        if (std::isnan(v))
            return 0;
        std::size_t lo = 0, hi = n;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (static_cast<double>(T::A[mid]) < v)
                lo = mid + 1;
            else
                hi = mid;
        }
        const std::size_t p = lo;
        if (p == n)
            return AboveEnd;
        if (p == 0)
            return 0;
        const double a = static_cast<double>(T::A[p]);
        if (a == v)
            return static_cast<int>(p);
        const double b = static_cast<double>(T::A[p - 1]);
        return static_cast<int>(a - v > v - b ? p - 1 : p);
    }
};

// stored = index * Mul / Div; index = stored * Div / Mul. Integer voice
// values compute in integers (division truncated toward zero), floating ones
// in double precision, read back through toIndex.
template <typename V, int Mul, int Div = 1>
struct ScaledVlz {
    static_assert(Mul != 0 && Div != 0, "a scale of 0 cannot be read back");
    using U = typename VSF::UVF_UNDERLYING<V>::type;
    static V toValue(int index)
    {
        if constexpr (std::is_floating_point<U>::value)
            return V(static_cast<U>(static_cast<double>(index) * Mul / Div));
        else
            return V(static_cast<U>(static_cast<long long>(index) * Mul / Div));
    }
    static int fromValue(const V &value)
    {
        if constexpr (std::is_floating_point<U>::value) {
            return toIndex(static_cast<double>(VSF::UVF_UNDERLYING<V>::get(value)) * Div / Mul);
        } else {
            const long long r = static_cast<long long>(VSF::UVF_UNDERLYING<V>::get(value)) * Div / Mul;
            return static_cast<int>(std::clamp<long long>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
    }
};

// The value kind of a table kind, bound to the trait's value type.
template <typename V, typename Kind>
struct TableVlz : Kind {
    static V toValue(int index) { return Kind::template toValueAs<V>(index); }
    static int fromValue(const V &value) { return Kind::template fromValueOf<V>(value); }
};

// A trait whose value conversion works on the mirrored index maximum - index:
// a higher index means a lower stored value. Range, texts and affixes are T's.
template <typename T>
struct Inverter : T {
    struct Vlz : T::Vlz {
        static typename T::ValueType toValue(int index) { return T::Vlz::toValue(T::maximum - index); }
        static int fromValue(const typename T::ValueType &value) { return T::maximum - T::Vlz::fromValue(value); }
    };
};

} // namespace VsfParameterTraits

namespace ParameterTraits {

template <typename Text, typename Number>
struct LexicalStz;

// Decimal text.
template <>
struct LexicalStz<QString, int> {
    static QString toString(int index) { return VsfParameterTraits::decimalText(index); }
    static int fromString(const QString &text) { return VsfParameterTraits::parseDecimal(text); }
};

// The stored value is the index itself.
template <typename V, typename Number>
struct LexicalVlz;

template <typename V>
struct LexicalVlz<V, int> {
    static V toValue(int index) { return VsfParameterTraits::makeValue<V>(index); }
    static int fromValue(const V &value)
    {
        const double v = VsfParameterTraits::asNumber(value);
        return VsfParameterTraits::toIndex(v);
    }
};

} // namespace ParameterTraits
} // namespace Detail

// A trait from a value type, the range, one text kind and one value kind.
// A table value kind (ArrayVlz, SortedArrayVlz) is bound to V here.
template <typename V, int Minimum, int Maximum, int Initial, typename StzKind, typename VlzKind>
struct BasicParameterTraits {
    using ValueType = V;
    static constexpr int minimum = Minimum;
    static constexpr int maximum = Maximum;
    static constexpr int initial = Initial;
    static_assert(Minimum <= Maximum && Minimum <= Initial && Initial <= Maximum, "initial index outside the range");
    using Stz = StzKind;

private:
    template <typename K, typename = void>
    struct Bind {
        using Type = K;
    };
    template <typename K>
    struct Bind<K, std::void_t<decltype(&K::template fromValueOf<V>)>> {
        using Type = Detail::VsfParameterTraits::TableVlz<V, K>;
    };

public:
    using Vlz = typename Bind<VlzKind>::Type;
    static QString prefix() { return QString(); }
    static QString suffix() { return QString(); }
};

// The default change callback: sends the whole edited voice to the open
// voice's preview again; nothing when no voice is open.
void defaultChangeCallback();

// One trait bound to one value of the voice data (not owned); every write is
// reported through the callback.
template <typename Traits>
class VsfParameter : public Parameter::IParameter<int> {
public:
    using TraitsType = Traits;
    using ValueType = typename Traits::ValueType;
    using Callback = std::function<void(const ValueType &)>;

    VsfParameter(ValueType &value, Callback *callback)
        : m_value(&value),
          m_callback(callback ? *callback : Callback([](const ValueType &) { defaultChangeCallback(); }))
    {
    }

    void set(const int &index) override
    {
        if (index == get())
            return;
        *m_value = Detail::VsfParameterTraits::normalise<ValueType>(Traits::Vlz::toValue(index));
        m_callback(*m_value);
    }

    int get() const override { return Traits::Vlz::fromValue(*m_value); }

private:
    ValueType *m_value;
    Callback m_callback;
};

namespace Parameter {

// One index written into several values of one kind; reads the first.
template <typename P>
class Broadcaster : public IParameter<int> {
public:
    using TraitsType = typename P::TraitsType;

    explicit Broadcaster(std::vector<P> parameters) : m_parameters(std::move(parameters)) {}

    void set(const int &index) override
    {
        for (P &parameter : m_parameters)
            parameter.set(index);
    }
    int get() const override { return m_parameters.front().get(); }

private:
    std::vector<P> m_parameters;
};

} // namespace Parameter

namespace Detail {

// The holder of a parameter with operations set(int) and get() under a trait.
template <template <typename, int, int, int> class PT, typename Text, typename Value>
template <typename H, typename Traits>
class ParameterFacade<PT, Text, Value>::NumericHolder : public ParameterFacade<PT, Text, Value>::IHolder {
public:
    explicit NumericHolder(const H &parameter) : m_parameter(parameter) {}

    static constexpr bool isSwitch = Traits::minimum == 0 && Traits::maximum == 1;

    static int clamp(int index) { return std::clamp(index, int(Traits::minimum), int(Traits::maximum)); }

    Value value() const override
    {
        if constexpr (isSwitch)
            return m_parameter.get() > 0 ? 1 : 0;
        else
            return clamp(m_parameter.get());
    }
    void setValue(const Value &index) override
    {
        if constexpr (isSwitch)
            m_parameter.set(index > 0 ? 1 : 0);
        else
            m_parameter.set(clamp(index));
    }
    Text text() const override { return toString(value()); }
    void setText(const Text &text) override { setValue(Traits::Stz::fromString(text)); }
    Value min() const override { return Traits::minimum; }
    Value max() const override { return Traits::maximum; }
    Value init() const override { return Traits::initial; }
    Text toString(const Value &index) const override
    {
        if constexpr (isSwitch)
            return Traits::Stz::toString(index > 0 ? 1 : 0);
        else
            return Traits::Stz::toString(clamp(index));
    }
    Text prefix() const override { return Traits::prefix(); }
    Text suffix() const override { return Traits::suffix(); }

    H &parameter() { return m_parameter; }

private:
    H m_parameter;
};

// The switch holder: one flag kept in the holder itself; texts "true" and
// "false", and only the exact text "true" sets it. A class of its own (not a
// partial specialisation of the member template NumericHolder, which not
// every compiler matches).
class SwitchHolder : public BasicParameterFacade::IHolder {
public:
    using Text = QString;
    using Value = int;

    explicit SwitchHolder(const bool &value) : m_value(value) {}

    Value value() const override { return m_value ? 1 : 0; }
    void setValue(const Value &value) override { m_value = value > 0; }
    Text text() const override { return toString(value()); }
    void setText(const Text &text) override { m_value = text == QLatin1String("true"); }
    Value min() const override { return 0; }
    Value max() const override { return 1; }
    Value init() const override { return 0; }
    Text toString(const Value &value) const override { return value > 0 ? QStringLiteral("true") : QStringLiteral("false"); }
    Text prefix() const override { return Text(); }
    Text suffix() const override { return Text(); }

private:
    bool m_value;
};

template <>
struct HolderOf<bool, void> {
    using Type = SwitchHolder;
};

// Every parameter class that names its trait (TraitsType) gets the numeric
// holder from the facade's constructor.
template <typename Source>
struct HolderOf<Source, std::void_t<typename Source::TraitsType>> {
    using Type = typename BasicParameterFacade::template NumericHolder<Source, typename Source::TraitsType>;
};

} // namespace Detail

namespace VoiceTraits {
namespace Factory {

// Makes the facade of one voice value under a trait, named with the name
// given by the builder.
template <typename Traits>
class ParameterFactory {
public:
    using ValueType = typename Traits::ValueType;
    using Callback = std::function<void(const ValueType &)>;

    explicit ParameterFactory(std::string name) : m_name(std::move(name)) {}

    std::shared_ptr<Application::ParameterFacade> operator()(ValueType &value, Callback *callback = nullptr) const
    {
        const VsfParameter<Traits> parameter(value, callback);
        return std::make_shared<Application::ParameterFacade>(parameter, qtName(), nullptr);
    }

    // A facade over one index written into several values (at least one:
    // none throws std::invalid_argument).
    std::shared_ptr<Application::ParameterFacade> operator()(const std::vector<ValueType *> &values,
                                                             Callback *callback = nullptr) const
    {
        if (values.empty())
            throw std::invalid_argument("Broadcaster");
        std::vector<VsfParameter<Traits>> parameters;
        parameters.reserve(values.size());
        for (ValueType *value : values)
            parameters.emplace_back(*value, callback);
        const Parameter::Broadcaster<VsfParameter<Traits>> broadcaster(std::move(parameters));
        return std::make_shared<Application::ParameterFacade>(broadcaster, qtName(), nullptr);
    }

    const std::string &name() const { return m_name; }
    QString qtName() const;

private:
    std::string m_name;
};

// The builder's name as the facade's object name (local 8-bit codec).
QString parameterName(const std::string &name);

template <typename Traits>
QString ParameterFactory<Traits>::qtName() const
{
    return parameterName(m_name);
}

} // namespace Factory
} // namespace VoiceTraits

} // namespace Application
