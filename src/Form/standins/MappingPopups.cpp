#include "Form/standins/MappingPopups.h"

#include "Form/Library/StyleSheetFileLoader.h"

#include <QFrame>
#include <QVBoxLayout>

MappingPopup::MappingPopup(QWidget *parent) : Screen(parent)
{
    setAnimationType(Fade);
    auto *layout = new QVBoxLayout(this);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("popup"));
    m_frame->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Frame/Background_Popup.qss")));
    m_frame->setMinimumSize(480, 240);
    layout->addWidget(m_frame, 0, Qt::AlignCenter);
    setForeground(m_frame);
}
