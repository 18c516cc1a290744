#include "Parameter.h"

#include <cmath>

ParameterConnector::ParameterConnector(QObject *parent, Application::IParameterFacade &facade)
    : QObject(parent), m_facade(facade)
{
    using F = Application::IParameterFacade;
    connect(&facade, &F::valueChanged, this, &ParameterConnector::valueChanged);
    connect(&facade, &F::textChanged, this, &ParameterConnector::textChanged);
    connect(&facade, &F::stateChanged, this, &ParameterConnector::stateChanged);
    connect(&facade, qOverload<F &>(&F::reset), this, qOverload<F &>(&ParameterConnector::reset));
    connect(&facade, qOverload<const F &>(&F::reset), this, qOverload<const F &>(&ParameterConnector::reset));
}

void ParameterConnector::setValue(int value) { m_facade.setValue(value); }
void ParameterConnector::setText(QString text) { m_facade.setText(text); }
void ParameterConnector::setDefault() { m_facade.setDefault(); }
void ParameterConnector::increment() { m_facade.increment(); }
void ParameterConnector::decrement() { m_facade.decrement(); }

Parameter::Parameter(QObject *parent) : QObject(parent) {}

void Parameter::attachApplicationParameter(Application::IParameterFacade &facade)
{
    delete m_connector;
    m_connector = nullptr;
    m_facade = &facade;
}

void Parameter::connectApplication()
{
    if (!m_facade)
        return;
    delete m_connector;
    m_connector = new ParameterConnector(this, *m_facade);
    using C = ParameterConnector;
    connect(m_connector, &C::valueChanged, this, &Parameter::valueChanged);
    connect(m_connector, &C::textChanged, this, &Parameter::textChanged);
    connect(m_connector, &C::stateChanged, this, &Parameter::stateChanged);
    connect(m_connector, qOverload<Application::IParameterFacade &>(&C::reset), this, &Parameter::onReset);
    connect(m_connector, &C::valueChanged, this, &Parameter::onValueChanged);
}

void Parameter::setApplicationParameter(Application::IParameterFacade &facade)
{
    attachApplicationParameter(facade);
    connectApplication();
}

void Parameter::disconnectApplication()
{
    m_facade = nullptr;
    delete m_connector;
    m_connector = nullptr;
}

bool Parameter::isEmpty() const { return m_facade ? m_facade->isEmpty() : true; }
bool Parameter::isEditable() const { return m_facade ? m_facade->isEditable() : false; }
QString Parameter::name() const { return m_facade ? m_facade->name() : QString(); }
QString Parameter::text() const { return m_facade ? m_facade->text() : QString(); }
QString Parameter::prefix() const { return m_facade ? m_facade->prefix() : QString(); }
QString Parameter::suffix() const { return m_facade ? m_facade->suffix() : QString(); }
int Parameter::value() const { return m_facade ? m_facade->value() : 0; }
int Parameter::min() const { return m_facade ? m_facade->min() : 0; }
int Parameter::max() const { return m_facade ? m_facade->max() : 0; }
int Parameter::init() const { return m_facade ? m_facade->init() : 0; }
QString Parameter::toString(int value) const { return m_facade ? m_facade->toString(value) : QString(); }

QString Parameter::explanation() const
{
    return m_label + QStringLiteral(": ") + (m_facade ? m_facade->toString(value()) : QString()) + m_unit;
}

void Parameter::setRateRange(double minimum, double maximum)
{
    m_rateMin = minimum;
    m_rateMax = maximum;
    adjustRate();
}

void Parameter::adjustRate()
{
    const double v = value();
    const double m = min();
    const double M = max();
    // An empty or single-valued range has no position inside the rate
    // range: it keeps the lower end instead of a quotient that is no number.
    if (M == m) {
        m_rate = m_rateMin;
        return;
    }
    m_rate = m_rateMin + (m_rateMax - m_rateMin) * (v - m) / (M - m);
}

double Parameter::limit(double lo, double hi, double v)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

double Parameter::convert(double a, double b, double c, double d, double e)
{
    return (c - a) / (b - a) * (e - d) + d;
}

namespace {

// Halves go upwards, negative values included (-22.5 gives -22).
int roundHalfUp(double v)
{
    if (v >= 0.0)
        return int(v + 0.5);
    return int(v - 1) + int(v - int(v - 1) + 0.5);
}

} // namespace

void Parameter::setRate(double rate)
{
    if (m_rateMin > rate)
        rate = m_rateMin;
    else if (rate > m_rateMax)
        rate = m_rateMax;
    m_rate = rate;
    if (!m_facade || !m_connector)
        return;
    const double m = min();
    const double M = max();
    const double span = m_rateMax - m_rateMin;
    // A range without width (the empty facade's) has nothing to write.
    if (span == 0.0 || M == m)
        return;
    const double v = (M - m) * ((rate - m_rateMin) / span) + m;
    if (!std::isfinite(v))
        return;
    m_ownWrite = true;
    m_connector->setValue(roundHalfUp(v));
    m_ownWrite = false;
}

void Parameter::onValueChanged(int value)
{
    if (!m_ownWrite)
        emit valueChangedByApplication(value);
    if (m_rateDivision == 1 || (m_rateDivision == 0 && !m_ownWrite))
        adjustRate();
    if (!m_mask && !m_modified) {
        m_modified = (value != m_baseline);
        if (m_modified && m_watch)
            m_watch();
    }
}

void Parameter::setValue(int value)
{
    if (!m_facade || !m_connector)
        return;
    m_ownWrite = true;
    m_connector->setValue(value);
    m_ownWrite = false;
}

void Parameter::setText(QString text)
{
    if (m_facade && m_connector)
        m_connector->setText(text);
}

void Parameter::setDefault()
{
    if (m_facade && m_connector)
        m_connector->setDefault();
}

void Parameter::increment()
{
    if (m_facade && m_connector)
        m_connector->increment();
}

void Parameter::decrement()
{
    if (m_facade && m_connector)
        m_connector->decrement();
}

void Parameter::resetModified()
{
    m_baseline = value();
    m_modified = false;
}

void Parameter::onReset()
{
    emit reset(static_cast<const Parameter &>(*this));
    emit reset(*this);
}
