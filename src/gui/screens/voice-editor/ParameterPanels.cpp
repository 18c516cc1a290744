#include "ParameterPanels.h"

#include "GraphBehavior.h"

#include "foundation/core/IParameterFacade.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

LabelPanel::LabelPanel(QWidget *parent) : QWidget(parent)
{
    m_ui.setupUi(this);
}

void LabelPanel::setParameterName(const QString &name)
{
    m_ui.parameterName->setText(name);
}

bool LabelPanel::event(QEvent *event)
{
    // 22 high the most, or what the heading and its rule ask for where the
    // heading's font needs more.
    if (event->type() == QEvent::LayoutRequest) {
        const int need = m_ui.parameterName->sizeHint().height() + m_ui.separator->height();
        const int most = std::max(kLabelPanelHeight, need);
        if (maximumHeight() != most)
            setMaximumHeight(most);
    }
    return QWidget::event(event);
}

// --- on/off switch ---------------------------------------------------------

OnOffButtonPanel::OnOffButtonPanel(QWidget *parent) : QWidget(parent)
{
    // setupUi connects the button's clicked(bool) to on_button_clicked by
    // name; a second connection would make one click write twice.
    m_ui.setupUi(this);
    connect(this, &OnOffButtonPanel::valueChanged, &m_parameter, &Parameter::setValue);
    connect(&m_parameter, &Parameter::valueChanged, this, &OnOffButtonPanel::setValue);
}

void OnOffButtonPanel::connectParameter(Application::IParameterFacade &facade)
{
    m_parameter.attachApplicationParameter(facade);
    m_offValue = m_parameter.min();
    m_onValue = m_parameter.max();
    const bool twoStates = m_offValue != m_onValue;
    m_ui.button->setEnabled(twoStates);
    m_ui.button->setChecked(false);
    if (!twoStates)
        return;
    m_ui.button->setChecked(toChecked(m_parameter.value()));
    m_parameter.connectApplication();
}

void OnOffButtonPanel::setParameterName(const QString &name)
{
    m_ui.parameterName->setText(name);
}

void OnOffButtonPanel::on_button_clicked(bool checked)
{
    emit valueChanged(toValue(checked));
}

void OnOffButtonPanel::setValue(int value)
{
    m_ui.button->setChecked(toChecked(value));
}

// --- mute button -----------------------------------------------------------

PushButtonPanel::PushButtonPanel(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonPanel::onClicked);
    connect(this, &PushButtonPanel::valueChanged, &m_parameter, &Parameter::setValue);
    connect(&m_parameter, &Parameter::valueChanged, this, &PushButtonPanel::setValue);
}

void PushButtonPanel::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitText();
}

void PushButtonPanel::fitText()
{
    if (isWindow() || (parentWidget() && parentWidget()->layout() &&
                       parentWidget()->layout()->indexOf(this) >= 0))
        return; // a layout places it
    if (!m_formPlace.isValid())
        m_formPlace = geometry();
    QRect place = m_formPlace;
    if (!text().isEmpty()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = QRect(QPoint(0, 0), m_formPlace.size());
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const QFontMetrics metrics = fontMetrics();
        const QSize text = metrics.boundingRect(option.rect, Qt::AlignCenter | Qt::TextShowMnemonic, this->text()).size();
        const QSize frame = contents.isValid() ? m_formPlace.size() - contents.size() : QSize();
        const QSize need = (text + frame).expandedTo(m_formPlace.size());
        place = QRect(QPoint(m_formPlace.right() + 1 - need.width(),
                             m_formPlace.top() + (m_formPlace.height() - need.height()) / 2),
                      need);
    }
    if (place == geometry())
        return;
    setFixedSize(place.size());
    move(place.topLeft());
}

void PushButtonPanel::connectParameter(Application::IParameterFacade &facade)
{
    m_parameter.attachApplicationParameter(facade);
    setEnabled(m_parameter.isEditable());
    m_offValue = m_parameter.min();
    m_onValue = m_parameter.max();
    if (m_connected)
        setChecked(toChecked(m_parameter.value()));
    m_parameter.connectApplication();
    m_connected = true;
}

void PushButtonPanel::onClicked(bool checked)
{
    if (m_connected)
        emit valueChanged(toValue(checked));
}

void PushButtonPanel::setValue(int value)
{
    if (m_connected)
        setChecked(toChecked(value));
}

// --- slider ----------------------------------------------------------------

SliderPanel::SliderPanel(QWidget *parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    connect(m_ui.slider, &QSlider::valueChanged, &m_parameter, &Parameter::setValue);
    connect(&m_parameter, &Parameter::valueChanged, m_ui.slider, &QSlider::setValue);
    connect(&m_parameter, &Parameter::textChanged, m_ui.value, &QLabel::setText);
    m_ui.slider->installEventFilter(this);
    installEventFilter(this);
}

void SliderPanel::connectParameter(Application::IParameterFacade &facade)
{
    m_parameter.attachApplicationParameter(facade);
    const bool editable = m_parameter.isEditable();
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_ui.slider),
                            static_cast<QWidget *>(m_ui.value), static_cast<QWidget *>(m_ui.suffix)})
        widget->setEnabled(editable);
    m_ui.slider->setRange(m_parameter.min(), m_parameter.max());
    m_ui.slider->setValue(m_parameter.value());
    m_ui.value->setText(m_parameter.text());
    m_ui.suffix->setText(m_parameter.suffix());
    m_parameter.connectApplication();
}

void SliderPanel::setParameterName(const QString &name)
{
    m_ui.parameterName->setText(name);
}

bool SliderPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched && event) {
        if (watched == m_ui.slider)
            sliderEventFilter(m_ui.slider, event);
        else if (watched == this)
            panelEventFilter(this, event);
    }
    return QWidget::eventFilter(watched, event);
}

bool SliderPanel::sliderEventFilter(QSlider *slider, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && slider->isVisible() && slider->isEnabled())
        slider->setFocus(Qt::TabFocusReason);
    return false;
}

bool SliderPanel::panelEventFilter(QWidget *panel, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && panel->isVisible() && panel->isEnabled()) {
        if (auto *slider = panel->findChild<QSlider *>(QStringLiteral("slider")))
            slider->setFocus(Qt::TabFocusReason);
    }
    return false;
}

// --- list ------------------------------------------------------------------

ComboBoxPanel::ComboBoxPanel(QWidget *parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    connectChoices();
    connect(&m_parameter, &Parameter::valueChanged, this, &ComboBoxPanel::setValue);
    connect(&m_parameter, qOverload<Parameter &>(&Parameter::reset), this, &ComboBoxPanel::onParameterReset);
}

void ComboBoxPanel::connectParameter(Application::IParameterFacade &facade)
{
    m_parameter.attachApplicationParameter(facade);
    renew();
    m_parameter.connectApplication();
}

void ComboBoxPanel::setParameterName(const QString &name)
{
    m_ui.parameterName->setText(name);
}

void ComboBoxPanel::renew()
{
    // The list's own index changes while it is rebuilt (-1 on clearing, 0 on
    // the first entry) are not the user's choices: they must not reach the
    // parameter, which would write and send them.
    disconnect(m_choices);
    m_ui.comboBox->clear();
    m_ui.comboBox->setEnabled(m_parameter.isEditable());
    if (!m_parameter.isEmpty()) {
        const int max = m_parameter.max();
        for (int v = m_parameter.min(); v <= max; ++v) {
            m_ui.comboBox->addItem(m_parameter.toString(v));
            if (v == max)
                break; // keeps the loop finite at the top of the int range
        }
        m_ui.comboBox->setCurrentIndex(m_parameter.value());
    }
    connectChoices();
}

void ComboBoxPanel::connectChoices()
{
    m_choices = connect(m_ui.comboBox, qOverload<int>(&QComboBox::currentIndexChanged), &m_parameter,
                        &Parameter::setValue);
}

void ComboBoxPanel::onParameterReset()
{
    renew();
}

void ComboBoxPanel::setValue(int value)
{
    m_ui.comboBox->setCurrentIndex(value);
}

// --- vertical caption ------------------------------------------------------

VerticalLabel::VerticalLabel(QWidget *parent) : QWidget(parent) {}

void VerticalLabel::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

namespace {
// How far in from the right edge the caption's baseline runs.
int verticalBaseline(const QFontMetrics &metrics) { return std::max(6, metrics.descent()); }
} // namespace

QSize VerticalLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(verticalBaseline(metrics) + metrics.ascent() + 1, metrics.horizontalAdvance(m_text));
}

QSize VerticalLabel::minimumSizeHint() const { return sizeHint(); }

void VerticalLabel::changeEvent(QEvent *event)
{
    if (event && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        updateGeometry();
    QWidget::changeEvent(event);
}

void VerticalLabel::paintEvent(QPaintEvent *)
{
    // From the bottom upwards; the baseline lies the font's descent in from
    // the right edge (6 pixels the least), so that the whole line shows.
    QPainter painter(this);
    painter.setFont(font());
    painter.translate(width(), height());
    painter.rotate(270);
    const QFontMetrics metrics(font());
    painter.drawText(QPoint(0, -verticalBaseline(metrics)), m_text);
}

// --- graph -----------------------------------------------------------------

GraphPanel::GraphPanel(QWidget *parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    m_ui.graphType->setVisible(false);
}

GraphBehavior &GraphPanel::behaviour() const
{
    Q_CHECK_PTR(m_behaviour);
    return *m_behaviour;
}

bool GraphPanel::isModified() const
{
    return behaviour().isModified();
}

void GraphPanel::resetModified()
{
    behaviour().resetModified();
}

void GraphPanel::watchModified(std::function<void()> changed)
{
    behaviour().watchModified(std::move(changed));
}

void GraphPanel::setMaskModified(bool mask)
{
    behaviour().setMaskModified(mask);
}

void GraphPanel::setParameterName(const QString &name)
{
    m_ui.parameterName->setText(name);
}

void GraphPanel::setAxisName(const QString &horizontal, const QString &vertical)
{
    m_ui.horizontalAxis->setText(horizontal + QStringLiteral("   "));
    m_ui.verticalAxis->setText(QStringLiteral("   ") + vertical);
}

QString GraphPanel::horizontalAxisName() const
{
    return m_ui.horizontalAxis->text();
}

QString GraphPanel::verticalAxisName() const
{
    return m_ui.verticalAxis->text();
}

void GraphPanel::connectParameter(int id, Application::IParameterFacade &facade)
{
    behaviour().connectParameter(id, facade);
    if (m_keyId == -1)
        m_keyId = id;
}

void GraphPanel::initialize()
{
    if (m_keyId != -1)
        renew();
    behaviour().initialize();
}

void GraphPanel::renew()
{
    Parameter &key = behaviour().parameter(m_keyId);
    const bool shown = !key.isEmpty();
    behaviour().setVisibleGraph(shown);
    if (shown) {
        if (!m_keyReset)
            m_keyReset = connect(&key, qOverload<Parameter &>(&Parameter::reset), this, &GraphPanel::onParameterReset);
    } else if (m_keyReset) {
        disconnect(m_keyReset);
        m_keyReset = {};
    }
}

void GraphPanel::onParameterReset()
{
    if (m_keyId != -1)
        renew();
    m_keyId = -1;
}
