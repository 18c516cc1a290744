#pragma once
// The parameter facade over a typed holder that adapts one value source,
// and the shared null parameter that stands wherever no real one exists.

#include "IParameter.h"
#include "IParameterFacade.h"
#include "ParameterWatchdog.h"

#include <QString>

#include <memory>
#include <type_traits>

namespace Application {

// A traits policy: the value type and three constants. Text holders use
// ParameterTraits<QString, 0, 0, 0>; the numeric policies belong to the
// voice-parameter traits.
template <typename Value, int First, int Second, int Third>
struct ParameterTraits {
};

namespace Detail {

// The decimal text of a number, written through a string stream.
QString decimalText(int value);

// How a text holder reads and writes its source: a plain text is the value
// itself, any other source answers get() and takes set().
template <typename Source>
struct TextSource {
    static QString get(const Source &source) { return source.get(); }
    static void set(Source &source, const QString &text) { source.set(text); }
};

template <>
struct TextSource<QString> {
    static QString get(const QString &source) { return source; }
    static void set(QString &source, const QString &text) { source = text; }
};

template <template <typename, int, int, int> class Traits, typename Text, typename Value>
struct ParameterFacade {
    // Adapts one value source to the facade.
    class IHolder {
    public:
        virtual ~IHolder() = default;
        virtual Value value() const = 0;
        virtual void setValue(const Value &value) = 0;
        virtual Text text() const = 0;
        virtual void setText(const Text &text) = 0;
        virtual Value min() const = 0;
        virtual Value max() const = 0;
        virtual Value init() const = 0;
        virtual Text toString(const Value &value) const = 0;
        virtual Text prefix() const = 0;
        virtual Text suffix() const = 0;
    };

    // The holder of a source whose value is a text; it keeps a copy of the
    // source. Its number is always 0 and cannot be set.
    template <typename Source, typename SourceTraits>
    class StringHolder : public IHolder {
    public:
        explicit StringHolder(const Source &source) : m_source(source) {}

        Value value() const override { return Value(); }
        void setValue(const Value &) override {}
        Text text() const override { return TextSource<Source>::get(m_source); }
        void setText(const Text &text) override { TextSource<Source>::set(m_source, text); }
        Value min() const override { return Value(); }
        Value max() const override { return Value(); }
        Value init() const override { return Value(); }
        Text toString(const Value &value) const override { return decimalText(value); }
        Text prefix() const override { return Text(); }
        Text suffix() const override { return Text(); }

    private:
        Source m_source;
    };

    // The holder of a numeric source with a traits policy that gives its range
    // and texts; defined with the voice-parameter traits.
    template <typename Source, typename SourceTraits>
    class NumericHolder;
};

using BasicParameterFacade = ParameterFacade<Application::ParameterTraits, QString, int>;

// The holder that the facade's constructor makes for a kind of source. Text
// sources get a text holder; other source kinds specialise this.
template <typename Source, typename = void>
struct HolderOf {
    using Type = typename BasicParameterFacade::template StringHolder<Source, Application::ParameterTraits<QString, 0, 0, 0>>;
};

} // namespace Detail

namespace Parameter {

template <>
struct Watched<Detail::BasicParameterFacade::IHolder, QString> {
    static QString read(const Detail::BasicParameterFacade::IHolder &holder) { return holder.text(); }
};

template <>
struct Watched<Detail::BasicParameterFacade::IHolder, int> {
    static int read(const Detail::BasicParameterFacade::IHolder &holder) { return holder.value(); }
};

} // namespace Parameter

class ParameterFacade : public IParameterFacade {
    Q_OBJECT
public:
    using IHolder = Detail::BasicParameterFacade::IHolder;

    // A facade without a source.
    explicit ParameterFacade(QObject *parent = nullptr);
    // A facade over the given holder, named `name`.
    ParameterFacade(std::shared_ptr<IHolder> holder, const QString &name, QObject *parent);
    // A facade over a copy of the source, in the holder made for its kind.
    template <typename Source,
              typename = std::enable_if_t<!std::is_convertible<Source, std::shared_ptr<IHolder>>::value>>
    ParameterFacade(const Source &source, const QString &name, QObject *parent)
        : ParameterFacade(std::make_shared<typename Detail::HolderOf<Source>::Type>(source), name, parent)
    {
    }
    ~ParameterFacade() override;

    // The one shared null parameter: empty, not editable, ignores writes.
    static IParameterFacade &empty();

    bool isEmpty() const override;
    bool isEditable() const override;
    QString name() const override;
    QString text() const override;
    int value() const override;
    int min() const override;
    int max() const override;
    int init() const override;
    QString toString(const int &value) const override;
    QString prefix() const override;
    QString suffix() const override;
    void setValue(int value) override;
    void setText(const QString &text) override;
    void setDefault() override;
    void increment() override;
    void decrement() override;

    void emitTextChanged() const;
    // Drops the source for good and tells the listeners (both reset signals).
    void detach();
    // Puts a copy of `source`, in the holder made for its kind, in place of
    // the present source, renames the facade and tells the listeners (both
    // reset signals), so views bound to it read range, texts and value again.
    template <typename Source>
    ParameterFacade &attach(const Source &source, const QString &name)
    {
        return attachHolder(std::make_shared<typename Detail::HolderOf<Source>::Type>(source), name);
    }
    ParameterFacade &attachHolder(std::shared_ptr<IHolder> holder, const QString &name);

private:
    class Emitter;

    std::shared_ptr<IHolder> m_holder;
};

} // namespace Application
