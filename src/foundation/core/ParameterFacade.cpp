#include "ParameterFacade.h"

#include "foundation/utility/detail/LexicalCast.h"

#include <limits>
#include <string>

namespace Application {

namespace Detail {

QString decimalText(int value)
{
    using namespace Utility::Detail::LexicalCast;
    return lexical_cast<QString>(lexical_cast<std::string>(value, TagThrow()), TagThrow());
}

} // namespace Detail

// Two watches over the holder, made value first and text second; they end in
// reverse order, so when both changed textChanged goes out before
// valueChanged.
class ParameterFacade::Emitter {
public:
    explicit Emitter(const ParameterFacade &facade)
        : m_value(*facade.m_holder, [&facade] { emit facade.valueChanged(facade.value()); }),
          m_text(*facade.m_holder, [&facade] { facade.emitTextChanged(); })
    {
    }

private:
    Parameter::Watchdog<IHolder, int> m_value;
    Parameter::Watchdog<IHolder, QString> m_text;
};

namespace {

class Empty : public IParameterFacade {
public:
    bool isEmpty() const override { return true; }
    bool isEditable() const override { return false; }
    QString name() const override { return QString(); }
    QString text() const override { return QString(); }
    int value() const override { return 0; }
    int min() const override { return 0; }
    int max() const override { return 0; }
    int init() const override { return 0; }
    QString toString(const int &) const override { return QString(); }
    void setValue(int) override {}
    void setText(const QString &) override {}
    void setDefault() override {}
    void increment() override {}
    void decrement() override {}
};

} // namespace

ParameterFacade::ParameterFacade(QObject *parent) : IParameterFacade(parent) {}

ParameterFacade::ParameterFacade(std::shared_ptr<IHolder> holder, const QString &name, QObject *parent)
    : IParameterFacade(parent), m_holder(std::move(holder))
{
    setObjectName(name);
}

ParameterFacade::~ParameterFacade() = default;

IParameterFacade &ParameterFacade::empty()
{
    static Empty instance;
    return instance;
}

bool ParameterFacade::isEmpty() const { return !m_holder; }
bool ParameterFacade::isEditable() const { return !isEmpty(); }
QString ParameterFacade::name() const { return objectName(); }
QString ParameterFacade::text() const { return m_holder ? m_holder->text() : QString(); }
int ParameterFacade::value() const { return m_holder ? m_holder->value() : 0; }
int ParameterFacade::min() const { return m_holder ? m_holder->min() : 0; }
int ParameterFacade::max() const { return m_holder ? m_holder->max() : 0; }
int ParameterFacade::init() const { return m_holder ? m_holder->init() : 0; }

QString ParameterFacade::toString(const int &value) const
{
    return m_holder ? m_holder->toString(value) : Detail::decimalText(value);
}

QString ParameterFacade::prefix() const { return m_holder ? m_holder->prefix() : QString(); }
QString ParameterFacade::suffix() const { return m_holder ? m_holder->suffix() : QString(); }

void ParameterFacade::setValue(int value)
{
    if (!m_holder || !isEditable())
        return;
    // Keep the holder alive even if a listener detaches the facade.
    const std::shared_ptr<IHolder> holder = m_holder;
    Emitter emitter(*this);
    holder->setValue(value);
}

void ParameterFacade::setText(const QString &text)
{
    if (!m_holder || !isEditable())
        return;
    const std::shared_ptr<IHolder> holder = m_holder;
    Emitter emitter(*this);
    holder->setText(text);
}

void ParameterFacade::setDefault()
{
    if (m_holder)
        setValue(init());
}

// Steps never overflow: at the ends of int the value stays where it is.
void ParameterFacade::increment()
{
    if (!m_holder)
        return;
    const int current = m_holder->value();
    setValue(current == std::numeric_limits<int>::max() ? current : current + 1);
}

void ParameterFacade::decrement()
{
    if (!m_holder)
        return;
    const int current = m_holder->value();
    setValue(current == std::numeric_limits<int>::min() ? current : current - 1);
}

void ParameterFacade::emitTextChanged() const
{
    emit textChanged(text());
}

void ParameterFacade::detach()
{
    m_holder.reset();
    emit reset(static_cast<IParameterFacade &>(*this));
    emit static_cast<const IParameterFacade *>(this)->reset(static_cast<const IParameterFacade &>(*this));
}

ParameterFacade &ParameterFacade::attachHolder(std::shared_ptr<IHolder> holder, const QString &name)
{
    m_holder = std::move(holder);
    setObjectName(name);
    emit reset(static_cast<IParameterFacade &>(*this));
    emit static_cast<const IParameterFacade *>(this)->reset(static_cast<const IParameterFacade &>(*this));
    return *this;
}

} // namespace Application
