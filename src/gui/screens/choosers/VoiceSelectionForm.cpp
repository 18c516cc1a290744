#include "VoiceSelectionForm.h"

#include "gui/screens/framework/FormBuilding.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using FormBuilding::namedWidget;

// A box layout nested in another layout, named, with spacing and margins.
template <class Layout>
Layout *innerLayout(const char *name, int spacing, const QMargins &margins)
{
    auto *layout = new Layout();
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

QFont viewFont()
{
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setBold(false);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

void Ui_VoiceSelection::setupUi(QDialog *VoiceSelection)
{
    if (VoiceSelection->objectName().isEmpty())
        VoiceSelection->setObjectName(QStringLiteral("VoiceSelection"));
    VoiceSelection->setWindowModality(Qt::WindowModal);
    VoiceSelection->setModal(true);
    VoiceSelection->resize(480, 450);
    VoiceSelection->setMinimumSize(400, 300);
    VoiceSelection->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    VoiceSelection->setSizeGripEnabled(true);

    verticalLayout = new QVBoxLayout(VoiceSelection);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    horizontalLayoutArea = innerLayout<QHBoxLayout>("horizontalLayoutArea", 2, QMargins(2, 2, 2, 2));

    verticalLayoutLeftSide = innerLayout<QVBoxLayout>("verticalLayoutLeftSide", 3, QMargins(3, 3, 3, 3));
    labelLeftSideTitle = namedWidget<QLabel>(VoiceSelection, "labelLeftSideTitle");
    treeWidget = namedWidget<QTreeWidget>(VoiceSelection, "treeWidget");
    treeWidget->setColumnCount(1);
    treeWidget->setFont(viewFont());
    treeWidget->setAutoFillBackground(true);
    treeWidget->setFrameShape(QFrame::StyledPanel);
    treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    treeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeWidget->setDragDropMode(QAbstractItemView::NoDragDrop);
    treeWidget->setDropIndicatorShown(false);
    treeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeWidget->setRootIsDecorated(true);
    treeWidget->setAnimated(true);
    treeWidget->header()->setVisible(false);
    verticalLayoutLeftSide->addWidget(labelLeftSideTitle);
    verticalLayoutLeftSide->addWidget(treeWidget);
    horizontalLayoutArea->addLayout(verticalLayoutLeftSide);

    verticalLayoutRightSide = innerLayout<QVBoxLayout>("verticalLayoutRightSide", 3, QMargins(3, 3, 3, 3));
    labelRightSideTitle = namedWidget<QLabel>(VoiceSelection, "labelRightSideTitle");
    listWidget = namedWidget<QListWidget>(VoiceSelection, "listWidget");
    listWidget->setFont(viewFont());
    listWidget->setAutoFillBackground(true);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget->setDropIndicatorShown(false);
    listWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    listWidget->setIconSize(QSize(22, 22));
    listWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalLayoutRightSide->addWidget(labelRightSideTitle);
    verticalLayoutRightSide->addWidget(listWidget);
    horizontalLayoutArea->addLayout(verticalLayoutRightSide);
    verticalLayout->addLayout(horizontalLayoutArea);

    horizontalLayoutSwitcher = innerLayout<QHBoxLayout>("horizontalLayoutSwitcher", 2, QMargins(4, 1, 4, 1));
    horizontalLayoutSwitcher->addItem(new QSpacerItem(40, 6, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayoutSwitcher);

    horizontalLayoutBottom = innerLayout<QHBoxLayout>("horizontalLayoutBottom", 2, QMargins(4, 2, 4, 2));
    horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    checkBoxAudition = namedWidget<QCheckBox>(VoiceSelection, "checkBoxAudition");
    checkBoxAudition->setFocusPolicy(Qt::NoFocus);
    horizontalLayoutBottom->addWidget(checkBoxAudition);
    widgetSpacer = namedWidget<QWidget>(VoiceSelection, "widgetSpacer");
    widgetSpacer->setFixedWidth(20);
    horizontalLayoutBottom->addWidget(widgetSpacer);
    buttonBox = namedWidget<QDialogButtonBox>(VoiceSelection, "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    horizontalLayoutBottom->addWidget(buttonBox);
    verticalLayout->addLayout(horizontalLayoutBottom);

    retranslateUi(VoiceSelection);
}

void Ui_VoiceSelection::retranslateUi(QDialog *VoiceSelection)
{
    VoiceSelection->setWindowTitle(QCoreApplication::translate("VoiceSelection", "Voice Selection"));
    labelLeftSideTitle->setText(QCoreApplication::translate("VoiceSelection", "Voice"));
    treeWidget->headerItem()->setText(0, QCoreApplication::translate("VoiceSelection", "1"));
    labelRightSideTitle->setText(QCoreApplication::translate("VoiceSelection", "Element"));
    checkBoxAudition->setText(QCoreApplication::translate("VoiceSelection", "Audition"));
}
