#pragma once
// One editor control's binding to one voice parameter: reads and writes go
// to the bound facade, its signals are relayed, changes the binding wrote
// itself are told apart from the application's, modification since a
// baseline is tracked, and the value maps onto a continuous rate range that
// graphs use as a coordinate.

#include "IModifiable.h"

#include "foundation/core/IParameterFacade.h"

#include <QObject>
#include <QString>

// The relay between a Parameter and its facade for one binding; replaced
// whenever the binding is renewed.
class ParameterConnector : public QObject {
    Q_OBJECT
public:
    ParameterConnector(QObject *parent, Application::IParameterFacade &facade);

signals:
    void valueChanged(int value);
    void textChanged(QString text);
    void stateChanged(bool isEnable);
    void reset(const ::Application::IParameterFacade &parameter);
    void reset(::Application::IParameterFacade &parameter);

public slots:
    void setValue(int value);
    void setText(QString text);
    void setDefault();
    void increment();
    void decrement();

private:
    Application::IParameterFacade &m_facade;
};

class Parameter : public QObject, public IModifiable {
    Q_OBJECT
public:
    // When the rate follows value changes: 0 for changes the application
    // made, 1 for every change, anything else never.
    using RateDivision = qint32;

    explicit Parameter(QObject *parent = nullptr);

    void attachApplicationParameter(Application::IParameterFacade &facade);
    void connectApplication();
    void setApplicationParameter(Application::IParameterFacade &facade);
    void disconnectApplication();

    bool isEmpty() const;
    bool isEditable() const;
    QString name() const;
    QString text() const;
    QString prefix() const;
    QString suffix() const;
    int value() const;
    int min() const;
    int max() const;
    int init() const;
    QString toString(int value) const;
    QString explanation() const;

    void setName(const QString &label) { m_label = label; }
    void setUnit(const QString &unit) { m_unit = unit; }

    void setRateRange(double minimum, double maximum);
    void adjustRate();
    void setRateDivision(RateDivision division) { m_rateDivision = division; }
    double rateMin() const { return m_rateMin; }
    double rateMax() const { return m_rateMax; }
    double rate() const { return m_rate; }

    static double limit(double lo, double hi, double v);
    static double convert(double a, double b, double c, double d, double e);

    bool isModified() const override { return m_modified; }
    void resetModified() override;
    void setMaskModified(bool mask) override { m_mask = mask; }
    void watchModified(std::function<void()> changed) override { m_watch = std::move(changed); }

signals:
    void valueChangedByApplication(int value);
    void valueChanged(int value);
    void textChanged(QString text);
    void stateChanged(bool isEnable);
    void reset(const Parameter &parameter);
    void reset(Parameter &parameter);

public slots:
    void setRate(double rate);
private slots:
    void onValueChanged(int value);
public slots:
    void setValue(int value);
    void setText(QString text);
    void setDefault();
    void increment();
    void decrement();
private slots:
    void onReset();

private:
    Application::IParameterFacade *m_facade = nullptr;
    ParameterConnector *m_connector = nullptr;
    QString m_label;
    QString m_unit;
    double m_rateMin = 0.0;
    double m_rateMax = 1.0;
    double m_rate = 0.0;
    RateDivision m_rateDivision = 0;
    bool m_ownWrite = false;
    bool m_mask = false;
    bool m_modified = false;
    qint32 m_baseline = 0;
    std::function<void()> m_watch;
};
