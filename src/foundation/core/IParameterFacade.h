#pragma once
// One editable, observable value as the rest of the program sees it: a name,
// a text, an integer value with its range and initial value, the texts shown
// around it, and signals on change. Panels, fields and console views bind to
// it and never see the value's source.

#include <QObject>
#include <QString>

namespace Application {

class IParameterFacade : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isEmpty() const = 0;
    virtual bool isEditable() const = 0;
    virtual QString name() const = 0;
    virtual QString text() const = 0;
    virtual int value() const = 0;
    virtual int min() const = 0;
    virtual int max() const = 0;
    virtual int init() const = 0;
    // The text that the given value would show.
    virtual QString toString(const int &value) const = 0;
    virtual QString prefix() const { return QString(); }
    virtual QString suffix() const { return QString(); }
    virtual void setValue(int value) = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setDefault() = 0;
    virtual void increment() = 0;
    virtual void decrement() = 0;

    // True for a parameter that holds a value and may be edited.
    explicit operator bool() const { return !isEmpty() && isEditable(); }

signals:
    void valueChanged(int value) const;
    void textChanged(const QString &text) const;
    void stateChanged(bool state) const;
    // The parameter lost its source for good.
    void reset(const Application::IParameterFacade &parameter) const;
    void reset(Application::IParameterFacade &parameter);
};

} // namespace Application
