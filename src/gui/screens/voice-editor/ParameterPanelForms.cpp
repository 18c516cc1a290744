#include "ParameterPanelForms.h"

#include "gui/screens/framework/FormBuilding.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "ParameterPanels.h"
#include "gui/widgets/LineGraph.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

using FormBuilding::flatLayout;
using FormBuilding::namedWidget;
using FormBuilding::style;

void nameRoot(QWidget *root, const char *className)
{
    if (root->objectName().isEmpty())
        root->setObjectName(QString::fromLatin1(className));
}

// The form's height of a name row.
constexpr int kNameRowHeight = 22;

QLabel *nameLabel(QWidget *parent)
{
    auto *label = namedWidget<ParameterNameLabel>(parent, "parameterName");
    label->setLeastHeight(kNameRowHeight);
    style(label, ":/UI/Label/ParameterName.qss");
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The name row shared by the on/off, slider and list panels: 22 pixels
// high, or as high as its name's font asks where that is more, taking the
// vertical stretch.
QWidget *parameterArea(QWidget *root, QHBoxLayout *&layout, QLabel *&name)
{
    auto *area = namedWidget<QWidget>(root, "parameterArea");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setVerticalStretch(1);
    area->setSizePolicy(policy);
    layout = flatLayout<QHBoxLayout>(area, "horizontalLayout_2");
    name = nameLabel(area);
    layout->addWidget(name);
    return area;
}

QGridLayout *panelGrid(QWidget *root)
{
    auto *grid = flatLayout<QGridLayout>(root, "gridLayout", QMargins(10, 0, 10, 0));
    return grid;
}

QString formTitle(const char *context)
{
    return QCoreApplication::translate(context, "Form");
}

} // namespace

RowLabel::RowLabel(QWidget *parent) : QLabel(parent) {}

int RowLabel::textHeight() const
{
    const int need = ScreenParts::textHeight(fontMetrics(), text());
    if (need == 0)
        return m_least;
    const QMargins margins = contentsMargins();
    return std::max(m_least, need + margins.top() + margins.bottom() + 2 * margin());
}

void RowLabel::setLeastHeight(int height)
{
    m_least = height;
    updateGeometry();
}

QSize RowLabel::sizeHint() const
{
    return QSize(QLabel::sizeHint().width(), textHeight());
}

QSize RowLabel::minimumSizeHint() const
{
    return QSize(QLabel::minimumSizeHint().width(), textHeight());
}

ParameterNameLabel::ParameterNameLabel(QWidget *parent) : RowLabel(parent) {}

QRect ParameterNameLabel::textArea() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString ParameterNameLabel::shownText() const
{
    // Elided until the laid-out line, side bearings included, fits.
    const QFontMetrics metrics = fontMetrics();
    const QRect area = textArea();
    const auto lineWidth = [&](const QString &line) { return metrics.boundingRect(area, int(alignment()), line).width(); };
    QString shown = text();
    for (int room = area.width(); room > 0 && lineWidth(shown) > area.width(); --room)
        shown = metrics.elidedText(text(), Qt::ElideRight, room, Qt::TextSingleLine);
    return shown;
}

QSize ParameterNameLabel::minimumSizeHint() const
{
    const QSize whole = RowLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("M\u2026")) + margins.left() + margins.right() +
                      2 * margin();
    return QSize(std::min(whole.width(), least), whole.height());
}

void ParameterNameLabel::updateToolTip()
{
    const bool elided = shownText() != text();
    if (elided && (toolTip().isEmpty() || m_toolTipOwn)) {
        setToolTip(text());
        m_toolTipOwn = true;
    } else if (!elided && m_toolTipOwn) {
        setToolTip(QString());
        m_toolTipOwn = false;
    }
}

void ParameterNameLabel::paintEvent(QPaintEvent *)
{
    updateToolTip();
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textArea(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

void ParameterNameLabel::resizeEvent(QResizeEvent *event)
{
    RowLabel::resizeEvent(event);
    updateToolTip();
}

void ParameterNameLabel::changeEvent(QEvent *event)
{
    RowLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}

void Ui_LabelPanel::setupUi(QWidget *root)
{
    nameRoot(root, "LabelPanel");
    root->resize(421, 22);
    root->setMinimumHeight(20);
    root->setMaximumHeight(kLabelPanelHeight);
    verticalLayout = flatLayout<QVBoxLayout>(root, "verticalLayout");
    // A heading as a name: elided, the whole a tool tip, only where its
    // panel has no room left.
    auto *heading = namedWidget<ParameterNameLabel>(root, "parameterName");
    parameterName = heading;
    style(parameterName, ":/UI/Label/ParameterGroupName.qss");
    verticalLayout->addWidget(parameterName, 0, Qt::AlignLeft);
    separator = namedWidget<QFrame>(root, "separator");
    separator->setFixedHeight(1);
    style(separator, ":/UI/Frame/Separator_SolidLine.qss");
    verticalLayout->addWidget(separator);
    retranslateUi(root);
    QMetaObject::connectSlotsByName(root);
}

void Ui_LabelPanel::retranslateUi(QWidget *root)
{
    root->setWindowTitle(formTitle("LabelPanel"));
}

void Ui_ValuePanelFrame::setupFrame(QWidget *root, const char *className, int height)
{
    m_className = className;
    nameRoot(root, className);
    root->resize(108, height);
    // As high as its rows: the form's height, or more where the name's
    // font needs more.
    root->setSizePolicy(root->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    gridLayout = panelGrid(root);
    parameterArea = ::parameterArea(root, horizontalLayout_2, parameterName);
    gridLayout->addWidget(parameterArea, 0, 0, Qt::AlignLeft);
    valueArea = namedWidget<QWidget>(root, "valueArea");
}

void Ui_ValuePanelFrame::finishFrame(QWidget *root)
{
    gridLayout->addWidget(valueArea, 1, 0, 1, 2);
    retranslateUi(root);
    QMetaObject::connectSlotsByName(root);
}

void Ui_ValuePanelFrame::retranslateUi(QWidget *root)
{
    root->setWindowTitle(formTitle(m_className));
    parameterName->setText(QString());
}

void Ui_OnOffButtonPanel::setupUi(QWidget *root)
{
    setupFrame(root, "OnOffButtonPanel", 42);
    horizontalLayout_3 = flatLayout<QHBoxLayout>(valueArea, "horizontalLayout_3", QMargins(0, 0, 0, 6));
    button = namedWidget<QPushButton>(valueArea, "button");
    button->setFixedSize(40, 14);
    style(button, ":/UI/PushButton/OnOff.qss");
    button->setCheckable(true);
    button->setChecked(true);
    horizontalLayout_3->addWidget(button, 0, Qt::AlignLeft);
    finishFrame(root);
}

void Ui_SliderPanel::setupUi(QWidget *root)
{
    setupFrame(root, "SliderPanel", 42);

    valueTextArea = namedWidget<QWidget>(root, "valueTextArea");
    // The value stands in the name's row, as high as the name makes it.
    valueTextArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    horizontalLayout = flatLayout<QHBoxLayout>(valueTextArea, "horizontalLayout");
    const auto textAlignment = Qt::AlignRight | Qt::AlignVCenter;
    prefix = namedWidget<QLabel>(valueTextArea, "prefix");
    prefix->setAlignment(textAlignment);
    horizontalLayout->addWidget(prefix);
    value = namedWidget<QLabel>(valueTextArea, "value");
    style(value, ":/UI/Label/ParameterValue.qss");
    value->setMargin(1);
    value->setAlignment(textAlignment);
    horizontalLayout->addWidget(value);
    suffix = namedWidget<QLabel>(valueTextArea, "suffix");
    style(suffix, ":/UI/Label/ParameterSuffix.qss");
    suffix->setAlignment(textAlignment);
    horizontalLayout->addWidget(suffix);
    gridLayout->addWidget(valueTextArea, 0, 1, Qt::AlignRight);

    verticalLayout = flatLayout<QVBoxLayout>(valueArea, "verticalLayout", QMargins(0, 0, 0, 6));
    slider = new QSlider(Qt::Horizontal, valueArea);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setFixedHeight(14);
    verticalLayout->addWidget(slider, 0, Qt::AlignTop);
    finishFrame(root);
}

void Ui_ComboBoxPanel::setupUi(QWidget *root)
{
    setupFrame(root, "ComboBoxPanel", 44);
    horizontalLayout_3 = flatLayout<QHBoxLayout>(valueArea, "horizontalLayout_3");
    comboBox = namedWidget<QComboBox>(valueArea, "comboBox");
    // 22 high, or what its font asks for where that is more.
    ScreenParts::fitComboBox(*comboBox, QSize(0, 22), Qt::Vertical);
    comboBox->setSizePolicy(comboBox->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    horizontalLayout_3->addWidget(comboBox);
    finishFrame(root);
}

void Ui_GraphPanel::setupUi(QWidget *root)
{
    nameRoot(root, "GraphPanel");
    root->resize(258, 200);
    verticalLayout_3 = flatLayout<QVBoxLayout>(root, "verticalLayout_3", QMargins(10, 0, 0, 0));

    parameterNameArea = namedWidget<QWidget>(root, "parameterNameArea");
    // 22 high, or what the name's font asks for where that is more.
    parameterNameArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout = flatLayout<QHBoxLayout>(parameterNameArea, "horizontalLayout", QMargins(4, 0, 17, 0));
    parameterName = nameLabel(parameterNameArea);
    horizontalLayout->addWidget(parameterName, 0, Qt::AlignLeft);
    graphType = namedWidget<QComboBox>(parameterNameArea, "graphType");
    ScreenParts::fitComboBox(*graphType, QSize(80, 22), Qt::Horizontal | Qt::Vertical);
    // The row is as high as its name or its list asks, whichever is more.
    graphType->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout->addWidget(graphType, 0, Qt::AlignRight);
    verticalLayout_3->addWidget(parameterNameArea);

    graphArea = namedWidget<QWidget>(root, "graphArea");
    gridLayout = flatLayout<QGridLayout>(graphArea, "gridLayout");
    graph = namedWidget<LineGraph>(graphArea, "graph");
    style(graph, ":/UI/BaseStyle/BaseStyle.qss");
    gridLayout->addWidget(graph, 0, 0);
    auto *axis = namedWidget<RowLabel>(graphArea, "horizontalAxis");
    horizontalAxis = axis;
    // 14 high the least, higher where the caption's font asks for more.
    axis->setLeastHeight(14);
    horizontalAxis->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    style(horizontalAxis, ":/UI/Label/GraphAxisName.qss");
    horizontalAxis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(horizontalAxis, 1, 0);
    verticalAxis = namedWidget<VerticalLabel>(graphArea, "verticalAxis");
    // 14 wide the least, wider where the caption's font asks for more.
    verticalAxis->setMinimumWidth(14);
    verticalAxis->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    style(verticalAxis, ":/UI/Label/GraphAxisName.qss");
    gridLayout->addWidget(verticalAxis, 0, 1);
    verticalLayout_3->addWidget(graphArea);
    retranslateUi(root);
    QMetaObject::connectSlotsByName(root);
}

void Ui_GraphPanel::retranslateUi(QWidget *root)
{
    root->setWindowTitle(formTitle("GraphPanel"));
    parameterName->setText(QString());
}
