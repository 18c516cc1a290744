#include "ValueInputDialog.h"

#include "EnvelopeGraphs.h"
#include "FilterGraph.h"
#include "GraphBehavior.h"
#include "TouchSenseGraphs.h"

#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <utility>
#include <vector>

namespace {

const char *const kPreferencesSection = "ValueInputDialog";

struct RowSpec {
    const char *label;
    int slot;
};

} // namespace

ValueInputDialog::ValueInputDialog(GraphBehavior &behaviour, QWidget *parent)
    : QDialog(parent), m_behaviour(behaviour)
{
    setupGUI();
}

void ValueInputDialog::setupGUI()
{
    setFont(QFont(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_));
    setStyleSheet(QStringLiteral("color: rgb( 70, 70, 70 )"));
    setWindowModality(Qt::ApplicationModal);
    ScreenParts::setWindowFlags(*this,
                                Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                                    Qt::WindowCloseButtonHint,
                                Qt::WindowFlags());
    raise();
    activateWindow();

    auto *grid = new QGridLayout;
    int row = 0;
    const auto plainRows = [&](std::initializer_list<RowSpec> rows) {
        for (const RowSpec &spec : rows)
            addRow(*grid, row, tr(spec.label), spec.slot, RowKind::Plain);
    };
    // The first class the behaviour is decides its rows.
    if (dynamic_cast<VoiceCommonTouchSenseGraph *>(&m_behaviour)) {
        plainRows({{QT_TR_NOOP("Offset"), 1}, {QT_TR_NOOP("Depth"), 2}});
    } else if (auto *filter = dynamic_cast<FilterGraph *>(&m_behaviour)) {
        m_gainGraph = filter;
        addRow(*grid, row, tr("Gain"), 2, RowKind::Gain);
        plainRows({{QT_TR_NOOP("Cutoff"), 3}, {QT_TR_NOOP("Resonance"), 4}});
    } else if (dynamic_cast<AmplitudeEgGraph *>(&m_behaviour)) {
        plainRows({{QT_TR_NOOP("Attack Time"), 1}, {QT_TR_NOOP("Decay 1 Time"), 2},
                   {QT_TR_NOOP("Decay 1 Level"), 3}, {QT_TR_NOOP("Decay 2 Time"), 4},
                   {QT_TR_NOOP("Decay 2 Level"), 5}, {QT_TR_NOOP("Release Time"), 6}});
    } else if (dynamic_cast<PitchTouchSenseGraph *>(&m_behaviour)) {
        plainRows({{QT_TR_NOOP("Sense"), 1}});
    } else if (dynamic_cast<PitchEgGraph *>(&m_behaviour) || dynamic_cast<FilterEgGraph *>(&m_behaviour)) {
        plainRows({{QT_TR_NOOP("Hold Time"), 1}, {QT_TR_NOOP("Initial Level"), 2}, {QT_TR_NOOP("1st Time"), 3},
                   {QT_TR_NOOP("1st Level"), 4}, {QT_TR_NOOP("2nd Time"), 5}, {QT_TR_NOOP("2nd Level"), 6},
                   {QT_TR_NOOP("3rd Time"), 7}, {QT_TR_NOOP("3rd Level"), 8},
                   {QT_TR_NOOP("Release Time"), 9}, {QT_TR_NOOP("Release Level"), 10}});
    } else if (dynamic_cast<FilterTouchSenseGraph *>(&m_behaviour)) {
        plainRows({{QT_TR_NOOP("Cutoff Sense"), 1}, {QT_TR_NOOP("Resonance Sense"), 2}});
    } else if (auto *time = dynamic_cast<TimeGraph *>(&m_behaviour)) {
        m_delayGraph = time;
        addRow(*grid, row, tr("Delay Time"), 1, RowKind::Delay);
        m_fadeGraph = time;
        addRow(*grid, row, tr("Fade Time"), 2, RowKind::Fade);
    }

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = m_buttonBox->button(QDialogButtonBox::Ok);
    QPushButton *cancel = m_buttonBox->button(QDialogButtonBox::Cancel);
    ok->setText(tr("OK"));
    cancel->setText(tr("Cancel"));
    ok->setDefault(true);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    const QFontMetrics metrics(font());
    ScreenParts::setPushButtonSize(metrics, *ok);
    ScreenParts::setPushButtonSize(metrics, *cancel);
    ScreenParts::setPushButtonStyle(metrics, {ok, cancel});
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &ValueInputDialog::slotAcceptOk);

    grid->addWidget(m_buttonBox, row + 1, 0, 1, 2);
    setLayout(grid);
    resize(200, 0);
}

void ValueInputDialog::addRow(QGridLayout &grid, int &row, const QString &label, int slot, RowKind kind)
{
    Parameter &parameter = m_behaviour.parameter(slot);
    auto *text = new QLabel(label, this);
    auto *spin = new QSpinBox(this);
    text->setBuddy(spin);
    grid.addWidget(text, row, 0);
    grid.addWidget(spin, row, 1);
    if (kind == RowKind::Plain) {
        spin->setRange(parameter.min(), parameter.max());
        spin->setValue(parameter.value());
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), &parameter, &Parameter::setValue);
    } else if (kind == RowKind::Gain) {
        const int k = gainOffset();
        spin->setRange(parameter.min() - k, parameter.max() - k);
        spin->setValue(parameter.value() - k);
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &ValueInputDialog::setGainValue);
    } else {
        spin->setRange(parameter.min() * 100, parameter.max() * 100);
        spin->setSingleStep(100);
        spin->setValue(parameter.value() * 100);
        if (kind == RowKind::Delay)
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &ValueInputDialog::setDelayTimeValue);
        else
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &ValueInputDialog::setFadeTimeValue);
    }
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), &m_behaviour, &GraphBehavior::onParameterChanged);
    if (row == 0)
        spin->setFocus(Qt::OtherFocusReason);
    ++row;
}

void ValueInputDialog::slotAcceptOk()
{
    accept();
    close();
}

int ValueInputDialog::gainOffset() const
{
    return int(FilterGraph::getGainFlatRate() * m_behaviour.parameter(2).max());
}

void ValueInputDialog::setGainValue(int val)
{
    if (m_gainGraph)
        m_gainGraph->parameter(2).setValue(val + gainOffset());
}

void ValueInputDialog::setDelayTimeValue(int val)
{
    if (m_delayGraph)
        m_delayGraph->parameter(1).setValue(val / 100);
}

void ValueInputDialog::setFadeTimeValue(int val)
{
    if (m_fadeGraph)
        m_fadeGraph->parameter(2).setValue(val / 100);
}

void ValueInputDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    resize(width(), 0);
    restorePreferencesRegistry();
}

void ValueInputDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(kPreferencesSection));
    PreferencesRegistry::saveWindowPreferencesRegistry(*this, unit);
}

void ValueInputDialog::restorePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(kPreferencesSection));
    PreferencesRegistry::restoreWindowPreferencesRegistry(*this, unit, &WindowGeometryAdjuster::adjustWindowPositionOnly);
}
