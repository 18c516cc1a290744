#include "WaveLocationForm.h"

#include "gui/screens/framework/ScreenPartsGeneral.h"

#include "gui/screens/framework/FormBuilding.h"
#include "gui/widgets/Keyboard.h"
#include "gui/widgets/WaveBlockLocation.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

using FormBuilding::flatLayout;
using FormBuilding::namedWidget;
using FormBuilding::spacedLayout;
using FormBuilding::style;

QPushButton *sizedButton(QWidget *parent, const char *name, int width, int height, const char *styleSheet,
                         bool checkable)
{
    auto *button = namedWidget<QPushButton>(parent, name);
    button->setFixedSize(width, height);
    button->setCheckable(checkable);
    style(button, styleSheet);
    // A button whose style sheet gives it a letter keeps the letter whole.
    ScreenParts::keepTextWhole(*button);
    return button;
}

} // namespace

void Ui_WaveLocationPanel::setupUi(QWidget *WaveLocationPanel)
{
    if (WaveLocationPanel->objectName().isEmpty())
        WaveLocationPanel->setObjectName(QStringLiteral("WaveLocationPanel"));
    WaveLocationPanel->resize(570, 295);
    horizontalLayout_2 = flatLayout<QHBoxLayout>(WaveLocationPanel, "horizontalLayout_2", QMargins(10, 0, 10, 0));

    WaveLocationPanel_Layout = namedWidget<QWidget>(WaveLocationPanel, "WaveLocationPanel_Layout");
    verticalLayout = flatLayout<QVBoxLayout>(WaveLocationPanel_Layout, "verticalLayout");

    waveLocationGraph = namedWidget<QWidget>(WaveLocationPanel_Layout, "waveLocationGraph");
    gridLayout = new QGridLayout(waveLocationGraph);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSizeConstraint(QLayout::SetMinimumSize);

    // The velocity scale, beside both rows.
    verticalAxis = namedWidget<QWidget>(waveLocationGraph, "verticalAxis");
    verticalAxis->setFixedWidth(30);
    verticalAxisLayout = flatLayout<QVBoxLayout>(verticalAxis, "verticalAxisLayout", QMargins(0, 80, 4, 0));
    verticalAxisImage = namedWidget<QFrame>(verticalAxis, "verticalAxisImage");
    verticalAxisImage->setFixedSize(26, 156);
    style(verticalAxisImage, ":/UI/Frame/VerticalAxis_Velocity.qss");
    verticalAxisLayout->addWidget(verticalAxisImage);
    gridLayout->addWidget(verticalAxis, 0, 0, 2, 1);

    buttonAreaLeft = namedWidget<QWidget>(waveLocationGraph, "buttonAreaLeft");
    buttonAreaLeft->setFixedHeight(30);
    horizontalLayout = spacedLayout<QHBoxLayout>(buttonAreaLeft, "horizontalLayout", 2, QMargins(4, 0, 0, 0));
    addButton = sizedButton(buttonAreaLeft, "addButton", 20, 20, ":/UI/PushButton/Add.qss", false);
    deleteButton = sizedButton(buttonAreaLeft, "deleteButton", 20, 20, ":/UI/PushButton/Delete.qss", false);
    horizontalLayout->addWidget(addButton);
    horizontalLayout->addWidget(deleteButton);
    gridLayout->addWidget(buttonAreaLeft, 0, 1);

    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 0, 2);

    buttonAreaRight = namedWidget<QWidget>(waveLocationGraph, "buttonAreaRight");
    buttonAreaRight->setFixedHeight(30);
    buttonAreaRight_horizontalLayout =
        flatLayout<QHBoxLayout>(buttonAreaRight, "buttonAreaRight_horizontalLayout", QMargins(0, 0, 4, 0));
    scaleSmallButton =
        sizedButton(buttonAreaRight, "scaleSmallButton", 31, 22, ":/UI/PushButton/ScaleSmall.qss", true);
    scaleMediumButton =
        sizedButton(buttonAreaRight, "scaleMediumButton", 30, 22, ":/UI/PushButton/ScaleMedium.qss", true);
    scaleLargeButton =
        sizedButton(buttonAreaRight, "scaleLargeButton", 31, 22, ":/UI/PushButton/ScaleLarge.qss", true);
    buttonAreaRight_horizontalLayout->addWidget(scaleSmallButton);
    buttonAreaRight_horizontalLayout->addWidget(scaleMediumButton);
    buttonAreaRight_horizontalLayout->addWidget(scaleLargeButton);
    gridLayout->addWidget(buttonAreaRight, 0, 3);

    // The keyboard over the grid, scrolled together.
    scrollArea = namedWidget<QScrollArea>(waveLocationGraph, "scrollArea");
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea->setMinimumSize(55, 160);
    scrollArea->setMaximumSize(490, 240);
    scrollArea->setFocusPolicy(Qt::ClickFocus);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollAreaWidgetContents = namedWidget<QWidget>(nullptr, "scrollAreaWidgetContents");
    gridLayout_2 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    horizontalAxis = namedWidget<QWidget>(scrollAreaWidgetContents, "horizontalAxis");
    horizontalAxis->setMaximumHeight(55);
    verticalLayout_5 = flatLayout<QVBoxLayout>(horizontalAxis, "verticalLayout_5", QMargins(3, 0, 2, 0));
    keyboard = namedWidget<Keyboard>(horizontalAxis, "keyboard");
    keyboard->setMinimumSize(700, 55);
    keyboard->setPlaceType(Keyboard::PLACE_TYPE_HORIZONTAL);
    keyboard->setStartNote(Keyboard::NOTE_NAME_C__2);
    verticalLayout_5->addWidget(keyboard);
    gridLayout_2->addWidget(horizontalAxis, 0, 0);

    waveLocationArea = namedWidget<QWidget>(scrollAreaWidgetContents, "waveLocationArea");
    verticalLayout_3 = flatLayout<QVBoxLayout>(waveLocationArea, "verticalLayout_3");
    waveLocation = namedWidget<WaveBlockLocation>(waveLocationArea, "waveLocation");
    waveLocation->setMinimumSize(700, 160);
    waveLocation->setMaximumWidth(735);
    style(waveLocation, ":/UI/BaseStyle/BaseStyle.qss");
    waveLocation->setSingleSelection(false);
    verticalLayout_3->addWidget(waveLocation);
    gridLayout_2->addWidget(waveLocationArea, 1, 0);

    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 1, 1, 1, 3);

    verticalLayout->addWidget(waveLocationGraph);
    horizontalLayout_2->addWidget(WaveLocationPanel_Layout);

    retranslateUi(WaveLocationPanel);
    QMetaObject::connectSlotsByName(WaveLocationPanel);
}

void Ui_WaveLocationPanel::retranslateUi(QWidget *WaveLocationPanel)
{
    WaveLocationPanel->setWindowTitle(QCoreApplication::translate("WaveLocationPanel", "Form"));
}
