#pragma once
// A parameter facade over a plain integer range, for binding tests: it
// announces a value change only when the value really changes, and counts
// the writes it receives.

#include "foundation/core/IParameterFacade.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace GuiTest {

class RangeFacade : public Application::IParameterFacade {
public:
    RangeFacade(QString name, int min, int max, int value, bool editable = true)
        : m_name(std::move(name)), m_min(min), m_max(max), m_value(value), m_init(value), m_editable(editable)
    {
    }

    bool isEmpty() const override { return false; }
    bool isEditable() const override { return m_editable; }
    QString name() const override { return m_name; }
    QString text() const override { return toString(m_value); }
    int value() const override { return m_value; }
    int min() const override { return m_min; }
    int max() const override { return m_max; }
    int init() const override { return m_init; }
    QString toString(const int &value) const override { return QString::number(value); }

    void setValue(int value) override
    {
        ++writes;
        const int clamped = std::clamp(value, m_min, m_max);
        if (clamped == m_value)
            return;
        m_value = clamped;
        emit valueChanged(m_value);
    }
    void setText(const QString &text) override
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            setValue(v);
    }
    void setDefault() override { setValue(m_init); }
    void increment() override { setValue(m_value + 1); }
    void decrement() override { setValue(m_value - 1); }

    // Gives the facade a new range, as a facade handed a new source does.
    void renew(int min, int max, int value)
    {
        m_min = min;
        m_max = max;
        m_value = value;
        emit reset(static_cast<Application::IParameterFacade &>(*this));
        emit reset(static_cast<const Application::IParameterFacade &>(*this));
    }

    int writes = 0;

private:
    QString m_name;
    int m_min;
    int m_max;
    int m_value;
    int m_init;
    bool m_editable;
};

// A facade whose value texts are names, as a list parameter's are.
class NamedFacade : public RangeFacade {
public:
    NamedFacade(QStringList names, int value) : RangeFacade("Type", 0, names.size() - 1, value), m_names(names) {}
    QString toString(const int &value) const override { return m_names.value(value); }
    void setNames(QStringList names, int value)
    {
        m_names = names;
        renew(0, names.size() - 1, value);
    }

private:
    QStringList m_names;
};

} // namespace GuiTest
