#include "WaveSelectionForm.h"

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/FormBuilding.h"
#include "WaveList.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

using FormBuilding::namedWidget;
using FormBuilding::spacedLayout;
using FormBuilding::style;

QPushButton *toolButton(QPushButton *button, const char *styleSheet)
{
    button->setFixedSize(22, 22);
    // Reached by Tab; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    style(button, styleSheet);
    return button;
}

QFrame *barLine(QWidget *parent, const char *name)
{
    auto *line = namedWidget<QFrame>(parent, name);
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::NoFrame);
    line->setFrameShadow(QFrame::Plain);
    style(line, ":/UI/Frame/ListToolBar_Line.qss");
    return line;
}

// One button row: a frame holding a spacer, a 20-pixel spacer widget and
// the button box.
QDialogButtonBox *buttonRow(QWidget *frame, QVBoxLayout *&outer, const char *outerName, QHBoxLayout *&row,
                            const char *rowName, QWidget *&spacer, const char *spacerName, const char *boxName,
                            QDialogButtonBox::StandardButtons buttons)
{
    outer = spacedLayout<QVBoxLayout>(frame, outerName, 0);
    row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(rowName));
    row->setSpacing(2);
    row->setContentsMargins(4, 2, 4, 2);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    spacer = namedWidget<QWidget>(frame, spacerName);
    spacer->setFixedWidth(20);
    row->addWidget(spacer);
    auto *box = namedWidget<QDialogButtonBox>(frame, boxName);
    box->setOrientation(Qt::Horizontal);
    box->setStandardButtons(buttons);
    row->addWidget(box);
    outer->addLayout(row);
    return box;
}

} // namespace

void Ui_WaveSelection::setupUi(QDialog *WaveSelection)
{
    if (WaveSelection->objectName().isEmpty())
        WaveSelection->setObjectName(QStringLiteral("WaveSelection"));
    WaveSelection->resize(600, 400);
    WaveSelection->setWindowModality(Qt::WindowModal);
    WaveSelection->setModal(true);
    WaveSelection->setSizeGripEnabled(true);
    verticalLayout_3 = spacedLayout<QVBoxLayout>(WaveSelection, "verticalLayout_3", 0);

    wavesArea = namedWidget<QWidget>(WaveSelection, "wavesArea");
    verticalLayoutWaveArea = spacedLayout<QVBoxLayout>(wavesArea, "verticalLayoutWaveArea", 0, QMargins(10, 0, 10, 0));

    wavesToolBarArea = namedWidget<QWidget>(wavesArea, "wavesToolBarArea");
    wavesToolBarArea->setFixedHeight(41);
    horizontalLayout_3 = spacedLayout<QHBoxLayout>(wavesToolBarArea, "horizontalLayout_3", 0);
    wavesToolBar = namedWidget<QWidget>(wavesToolBarArea, "wavesToolBar");
    wavesToolBar->setFixedHeight(40);
    horizontalLayoutWavesToolBar = spacedLayout<QHBoxLayout>(wavesToolBar, "horizontalLayoutWavesToolBar", 0);
    wavesButtonArea = namedWidget<QWidget>(wavesToolBar, "wavesButtonArea");
    horizontalLayout_2 = spacedLayout<QHBoxLayout>(wavesButtonArea, "horizontalLayout_2", 4);
    titleLabel = namedWidget<QLabel>(wavesButtonArea, "titleLabel");
    titleLabel->setMinimumWidth(171);
    style(titleLabel, ":/UI/Label/Large_Bold.qss");
    horizontalLayout_2->addWidget(titleLabel);
    buttonFrame = namedWidget<QWidget>(wavesButtonArea, "buttonFrame");
    horizontalLayout = spacedLayout<QHBoxLayout>(buttonFrame, "horizontalLayout", 2);
    addButton = toolButton(namedWidget<QPushButton>(buttonFrame, "addButton"), ":/UI/PushButton/Add.qss");
    horizontalLayout->addWidget(addButton);
    editButton = static_cast<MenuButton *>(
        toolButton(namedWidget<MenuButton>(buttonFrame, "editButton"), ":/UI/PushButton/Edit.qss"));
    horizontalLayout->addWidget(editButton);
    horizontalLayout_2->addWidget(buttonFrame);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayoutWavesToolBar->addWidget(wavesButtonArea);
    horizontalLayout_3->addWidget(wavesToolBar);
    verticalLayoutWaveArea->addWidget(wavesToolBarArea);

    wavesAreaTopBar_Line = barLine(wavesArea, "wavesAreaTopBar_Line");
    verticalLayoutWaveArea->addWidget(wavesAreaTopBar_Line);

    wavesListArea = namedWidget<QWidget>(wavesArea, "wavesListArea");
    verticalLayout = spacedLayout<QVBoxLayout>(wavesListArea, "verticalLayout", 0);
    wavesListScrollArea = namedWidget<QScrollArea>(wavesListArea, "wavesListScrollArea");
    wavesListScrollArea->setFocusPolicy(Qt::NoFocus);
    wavesListScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wavesListScrollArea->setWidgetResizable(true);
    wavesListScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    wavesListLayout = new QWidget();
    wavesListLayout->setObjectName(QStringLiteral("wavesListLayout"));
    wavesListVerticalLayout = spacedLayout<QVBoxLayout>(wavesListLayout, "wavesListVerticalLayout", 0);
    wavesList = namedWidget<FlowListForWave>(wavesListLayout, "wavesList");
    wavesList->setFont(QFont(QStringLiteral("MS UI Gothic")));
    wavesList->setFocusPolicy(Qt::StrongFocus);
    wavesList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wavesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wavesList->setProperty("showDropIndicator", false);
    wavesList->setProperty("isWrapping", true);
    wavesList->setResizeMode(QListView::Adjust);
    wavesList->setUniformItemSizes(true);
    wavesListVerticalLayout->addWidget(wavesList);
    wavesListScrollArea->setWidget(wavesListLayout);
    verticalLayout->addWidget(wavesListScrollArea);
    verticalLayoutWaveArea->addWidget(wavesListArea);

    wavesAreaBottomBar_Line = barLine(wavesArea, "wavesAreaBottomBar_Line");
    verticalLayoutWaveArea->addWidget(wavesAreaBottomBar_Line);
    verticalLayout_3->addWidget(wavesArea);

    horizontalLayoutButtonFrame = namedWidget<QWidget>(WaveSelection, "horizontalLayoutButtonFrame");
    buttonBox = buttonRow(horizontalLayoutButtonFrame, verticalLayoutButtonFrame, "verticalLayoutButtonFrame",
                          horizontalLayoutButton, "horizontalLayoutButton", widgetSpacer, "widgetSpacer", "buttonBox",
                          QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout_3->addWidget(horizontalLayoutButtonFrame);
    horizontalLayoutCloseButtonFrame = namedWidget<QWidget>(WaveSelection, "horizontalLayoutCloseButtonFrame");
    closeButtonBox = buttonRow(horizontalLayoutCloseButtonFrame, verticalLayoutButtonFrame_2,
                               "verticalLayoutButtonFrame_2", horizontalLayoutCloseButton,
                               "horizontalLayoutCloseButton", widgetSpacerCloser, "widgetSpacerCloser",
                               "closeButtonBox", QDialogButtonBox::Close);
    verticalLayout_3->addWidget(horizontalLayoutCloseButtonFrame);

    retranslateUi(WaveSelection);
    QObject::connect(buttonBox, SIGNAL(accepted()), WaveSelection, SLOT(accept()));
    QObject::connect(buttonBox, SIGNAL(rejected()), WaveSelection, SLOT(reject()));
    QMetaObject::connectSlotsByName(WaveSelection);
}

void Ui_WaveSelection::retranslateUi(QDialog *WaveSelection)
{
    WaveSelection->setWindowTitle(QString());
    titleLabel->setText(QString());
    addButton->setText(QString());
    editButton->setText(QString());
}
