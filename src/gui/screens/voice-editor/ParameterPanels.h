#pragma once
// The voice editor's panel family: value panels that show and edit one voice
// parameter through a Parameter (slider, list, on/off switch, mute button),
// a group heading and a caption drawn bottom to top.
//
// Every value panel binds in three steps: attach the facade, refresh the
// widgets, connect; so showing a value never writes it back.

#include "IModifiable.h"
#include "Parameter.h"
#include "ParameterPanelForms.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace Application {
class IParameterFacade;
}
class GraphBehavior;

class LabelPanel : public QWidget {
    Q_OBJECT
public:
    explicit LabelPanel(QWidget *parent = nullptr);

    void setParameterName(const QString &name);
    QLabel *parameterName() const { return m_ui.parameterName; }

protected:
    bool event(QEvent *event) override;

private:
    Ui_LabelPanel m_ui;
};

class OnOffButtonPanel : public QWidget, public IModifiable {
    Q_OBJECT
public:
    explicit OnOffButtonPanel(QWidget *parent = nullptr);

    bool isModified() const override { return m_parameter.isModified(); }
    void resetModified() override { m_parameter.resetModified(); }
    void setMaskModified(bool mask) override { m_parameter.setMaskModified(mask); }
    void watchModified(std::function<void()> changed) override { m_parameter.watchModified(std::move(changed)); }

    void connectParameter(Application::IParameterFacade &facade);
    void setParameterName(const QString &name);
    QPushButton *button() const { return m_ui.button; }
    int toValue(bool checked) const { return checked ? m_onValue : m_offValue; }
    bool toChecked(int value) const { return value != m_offValue; }

signals:
    void valueChanged(int value);

public slots:
    void on_button_clicked(bool checked);
    void setValue(int value);

private:
    Ui_OnOffButtonPanel m_ui;
    Parameter m_parameter;
    qint32 m_offValue = 0;
    qint32 m_onValue = 0;
};

class PushButtonPanel : public QPushButton, public IModifiable {
    Q_OBJECT
public:
    explicit PushButtonPanel(QWidget *parent = nullptr);

    bool isModified() const override { return m_parameter.isModified(); }
    void resetModified() override { m_parameter.resetModified(); }
    void setMaskModified(bool mask) override { m_parameter.setMaskModified(mask); }
    void watchModified(std::function<void()> changed) override { m_parameter.watchModified(std::move(changed)); }

    void connectParameter(Application::IParameterFacade &facade);
    int toValue(bool checked) const { return checked ? m_onValue : m_offValue; }
    bool toChecked(int value) const { return m_connected && value != m_offValue; }

signals:
    void valueChanged(int value);

public slots:
    void onClicked(bool checked);
    void setValue(int value);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Grows the button from the place the form gave it where its text's
    // font asks for more room; its right edge and middle stay.
    void fitText();

    Parameter m_parameter;
    qint32 m_offValue = 0;
    qint32 m_onValue = 0;
    bool m_connected = false;
    QRect m_formPlace;
};

class SliderPanel : public QWidget, public IModifiable {
    Q_OBJECT
public:
    explicit SliderPanel(QWidget *parent = nullptr);

    bool isModified() const override { return m_parameter.isModified(); }
    void resetModified() override { m_parameter.resetModified(); }
    void setMaskModified(bool mask) override { m_parameter.setMaskModified(mask); }
    void watchModified(std::function<void()> changed) override { m_parameter.watchModified(std::move(changed)); }

    void connectParameter(Application::IParameterFacade &facade);
    void setParameterName(const QString &name);
    QSlider *slider() const { return m_ui.slider; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    bool sliderEventFilter(QSlider *slider, QEvent *event);
    bool panelEventFilter(QWidget *panel, QEvent *event);

private:
    Ui_SliderPanel m_ui;
    Parameter m_parameter;
};

class ComboBoxPanel : public QWidget, public IModifiable {
    Q_OBJECT
public:
    explicit ComboBoxPanel(QWidget *parent = nullptr);

    bool isModified() const override { return m_parameter.isModified(); }
    void resetModified() override { m_parameter.resetModified(); }
    void setMaskModified(bool mask) override { m_parameter.setMaskModified(mask); }
    void watchModified(std::function<void()> changed) override { m_parameter.watchModified(std::move(changed)); }

    void connectParameter(Application::IParameterFacade &facade);
    void setParameterName(const QString &name);
    QComboBox *comboBox() const { return m_ui.comboBox; }
    // Rebuilds the list from the parameter's range and texts; writes nothing.
    void renew();

public slots:
    void onParameterReset();
    void setValue(int value);

private:
    void connectChoices();

    Ui_ComboBoxPanel m_ui;
    Parameter m_parameter;
    // The list's index changes that reach the parameter as the user's choices.
    QMetaObject::Connection m_choices;
};

// Text drawn from bottom to top: the vertical caption of a graph panel. It
// asks for the width its font's line takes and the height of its text.
class VerticalLabel : public QWidget {
    Q_OBJECT
public:
    explicit VerticalLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
};

// A named line graph whose nodes stand for several parameters, driven by a
// graph behaviour the editor sets right after building the form. The first
// parameter connected is the key one: the graph shows only while it holds
// a value.
class GraphPanel : public QWidget, public IModifiable {
    Q_OBJECT
public:
    explicit GraphPanel(QWidget *parent = nullptr);

    bool isModified() const override;
    void resetModified() override;
    void setMaskModified(bool mask) override;
    void watchModified(std::function<void()> changed) override;

    void setBehavior(GraphBehavior *behaviour) { m_behaviour = behaviour; }
    GraphBehavior *graphBehavior() const { return m_behaviour; }
    LineGraph *graph() const { return m_ui.graph; }
    QComboBox *graphType() const { return m_ui.graphType; }
    void setGraphTypeVisible(bool visible) { m_ui.graphType->setVisible(visible); }
    void setGraphTypeEnabled(bool enabled) { m_ui.graphType->setEnabled(enabled); }
    void setParameterName(const QString &name);
    void setAxisName(const QString &horizontal, const QString &vertical);
    QString horizontalAxisName() const;
    QString verticalAxisName() const;

    void connectParameter(int id, Application::IParameterFacade &facade);
    void initialize();
    void renew();
    qint32 keyParameterId() const { return m_keyId; }

public slots:
    void onParameterReset();

private:
    GraphBehavior &behaviour() const;

    Ui_GraphPanel m_ui;
    GraphBehavior *m_behaviour = nullptr;
    qint32 m_keyId = -1;
    QMetaObject::Connection m_keyReset;
};
