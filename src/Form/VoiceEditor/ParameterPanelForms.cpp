#include "Form/VoiceEditor/ParameterPanelForms.h"

#include "Form/Library/StyleSheetFileLoader.h"
#include "Form/VoiceEditor/ParameterPanels.h"
#include "widgets/LineGraph.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

void nameRoot(QWidget *root, const char *className)
{
    if (root->objectName().isEmpty())
        root->setObjectName(QString::fromLatin1(className));
}

void style(QWidget *widget, const char *path)
{
    widget->setStyleSheet(QString(loadStyleSheetFile(QString::fromLatin1(path))));
}

QLabel *nameLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("parameterName"));
    style(label, ":/UI/Label/ParameterName.qss");
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The name row shared by the on/off, slider and list panels: 22 pixels
// high, taking the vertical stretch.
QWidget *parameterArea(QWidget *root, QHBoxLayout *&layout, QLabel *&name)
{
    auto *area = new QWidget(root);
    area->setObjectName(QStringLiteral("parameterArea"));
    area->setFixedHeight(22);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setVerticalStretch(1);
    area->setSizePolicy(policy);
    layout = new QHBoxLayout(area);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    name = nameLabel(area);
    layout->addWidget(name);
    return area;
}

QGridLayout *panelGrid(QWidget *root)
{
    auto *grid = new QGridLayout(root);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(10, 0, 10, 0);
    return grid;
}

QString formTitle(const char *context)
{
    return QCoreApplication::translate(context, "Form");
}

} // namespace

void Ui_LabelPanel::setupUi(QWidget *root)
{
    nameRoot(root, "LabelPanel");
    root->resize(421, 22);
    root->setMinimumHeight(20);
    root->setMaximumHeight(22);
    verticalLayout = new QVBoxLayout(root);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    parameterName = new QLabel(root);
    parameterName->setObjectName(QStringLiteral("parameterName"));
    style(parameterName, ":/UI/Label/ParameterGroupName.qss");
    verticalLayout->addWidget(parameterName, 0, Qt::AlignLeft);
    separator = new QFrame(root);
    separator->setObjectName(QStringLiteral("separator"));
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

void Ui_OnOffButtonPanel::setupUi(QWidget *root)
{
    nameRoot(root, "OnOffButtonPanel");
    root->resize(108, 42);
    root->setFixedHeight(42);
    gridLayout = panelGrid(root);
    parameterArea = ::parameterArea(root, horizontalLayout_2, parameterName);
    gridLayout->addWidget(parameterArea, 0, 0, Qt::AlignLeft);
    valueArea = new QWidget(root);
    valueArea->setObjectName(QStringLiteral("valueArea"));
    horizontalLayout_3 = new QHBoxLayout(valueArea);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 6);
    button = new QPushButton(valueArea);
    button->setObjectName(QStringLiteral("button"));
    button->setFixedSize(40, 14);
    style(button, ":/UI/PushButton/OnOff.qss");
    button->setCheckable(true);
    button->setChecked(true);
    horizontalLayout_3->addWidget(button, 0, Qt::AlignLeft);
    gridLayout->addWidget(valueArea, 1, 0, 1, 2);
    retranslateUi(root);
    QMetaObject::connectSlotsByName(root);
}

void Ui_OnOffButtonPanel::retranslateUi(QWidget *root)
{
    root->setWindowTitle(formTitle("OnOffButtonPanel"));
    parameterName->setText(QString());
}

void Ui_SliderPanel::setupUi(QWidget *root)
{
    nameRoot(root, "SliderPanel");
    root->resize(108, 42);
    root->setFixedHeight(42);
    gridLayout = panelGrid(root);
    parameterArea = ::parameterArea(root, horizontalLayout_2, parameterName);
    gridLayout->addWidget(parameterArea, 0, 0, Qt::AlignLeft);

    valueTextArea = new QWidget(root);
    valueTextArea->setObjectName(QStringLiteral("valueTextArea"));
    horizontalLayout = new QHBoxLayout(valueTextArea);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    const auto textAlignment = Qt::AlignRight | Qt::AlignVCenter;
    prefix = new QLabel(valueTextArea);
    prefix->setObjectName(QStringLiteral("prefix"));
    prefix->setAlignment(textAlignment);
    horizontalLayout->addWidget(prefix);
    value = new QLabel(valueTextArea);
    value->setObjectName(QStringLiteral("value"));
    style(value, ":/UI/Label/ParameterValue.qss");
    value->setMargin(1);
    value->setAlignment(textAlignment);
    horizontalLayout->addWidget(value);
    suffix = new QLabel(valueTextArea);
    suffix->setObjectName(QStringLiteral("suffix"));
    style(suffix, ":/UI/Label/ParameterSuffix.qss");
    suffix->setAlignment(textAlignment);
    horizontalLayout->addWidget(suffix);
    gridLayout->addWidget(valueTextArea, 0, 1, Qt::AlignRight);

    valueArea = new QWidget(root);
    valueArea->setObjectName(QStringLiteral("valueArea"));
    verticalLayout = new QVBoxLayout(valueArea);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 6);
    slider = new QSlider(Qt::Horizontal, valueArea);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setFixedHeight(14);
    verticalLayout->addWidget(slider, 0, Qt::AlignTop);
    gridLayout->addWidget(valueArea, 1, 0, 1, 2);
    retranslateUi(root);
    QMetaObject::connectSlotsByName(root);
}

void Ui_SliderPanel::retranslateUi(QWidget *root)
{
    root->setWindowTitle(formTitle("SliderPanel"));
    parameterName->setText(QString());
}

void Ui_ComboBoxPanel::setupUi(QWidget *root)
{
    nameRoot(root, "ComboBoxPanel");
    root->resize(108, 44);
    root->setFixedHeight(44);
    gridLayout = panelGrid(root);
    parameterArea = ::parameterArea(root, horizontalLayout_2, parameterName);
    parameterName->setFixedHeight(22);
    gridLayout->addWidget(parameterArea, 0, 0, Qt::AlignLeft);
    valueArea = new QWidget(root);
    valueArea->setObjectName(QStringLiteral("valueArea"));
    horizontalLayout_3 = new QHBoxLayout(valueArea);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    comboBox = new QComboBox(valueArea);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setFixedHeight(22);
    horizontalLayout_3->addWidget(comboBox);
    gridLayout->addWidget(valueArea, 1, 0, 1, 2);
    retranslateUi(root);
    QMetaObject::connectSlotsByName(root);
}

void Ui_ComboBoxPanel::retranslateUi(QWidget *root)
{
    root->setWindowTitle(formTitle("ComboBoxPanel"));
    parameterName->setText(QString());
}

void Ui_GraphPanel::setupUi(QWidget *root)
{
    nameRoot(root, "GraphPanel");
    root->resize(258, 200);
    verticalLayout_3 = new QVBoxLayout(root);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(10, 0, 0, 0);

    parameterNameArea = new QWidget(root);
    parameterNameArea->setObjectName(QStringLiteral("parameterNameArea"));
    parameterNameArea->setFixedHeight(22);
    horizontalLayout = new QHBoxLayout(parameterNameArea);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(4, 0, 17, 0);
    parameterName = nameLabel(parameterNameArea);
    parameterName->setFixedHeight(22);
    horizontalLayout->addWidget(parameterName, 0, Qt::AlignLeft);
    graphType = new QComboBox(parameterNameArea);
    graphType->setObjectName(QStringLiteral("graphType"));
    graphType->setFixedWidth(80);
    graphType->setMinimumHeight(22);
    horizontalLayout->addWidget(graphType, 0, Qt::AlignRight);
    verticalLayout_3->addWidget(parameterNameArea);

    graphArea = new QWidget(root);
    graphArea->setObjectName(QStringLiteral("graphArea"));
    gridLayout = new QGridLayout(graphArea);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    graph = new LineGraph(graphArea);
    graph->setObjectName(QStringLiteral("graph"));
    style(graph, ":/UI/BaseStyle/BaseStyle.qss");
    gridLayout->addWidget(graph, 0, 0);
    horizontalAxis = new QLabel(graphArea);
    horizontalAxis->setObjectName(QStringLiteral("horizontalAxis"));
    horizontalAxis->setFixedHeight(14);
    style(horizontalAxis, ":/UI/Label/GraphAxisName.qss");
    horizontalAxis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(horizontalAxis, 1, 0);
    verticalAxis = new VerticalLabel(graphArea);
    verticalAxis->setObjectName(QStringLiteral("verticalAxis"));
    verticalAxis->setFixedWidth(14);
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
