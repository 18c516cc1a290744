#include "InstrumentNotice.h"

#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"

#include <QCoreApplication>
#include <QPushButton>

InstrumentNotice::~InstrumentNotice()
{
    delete m_box.data();
}

void InstrumentNotice::show(Kind, const std::string &text)
{
    if (!m_box) {
        m_box = new MessageDialog(QMessageBox::NoIcon, QCoreApplication::translate("SoftSynth", "Edit Voice"),
                                  QString(), QMessageBox::Ok, nullptr);
        m_box->setDefaultButton(QMessageBox::Ok);
        m_box->setWindowModality(Qt::NonModal);
        ScreenParts::setWindowFlags(*m_box, Qt::Tool, Qt::WindowFlags());
    }
    if (!m_box->isVisible()) {
        m_box->setText(QString::fromStdString(text));
        ScreenParts::setPushButtonStyle(QFontMetrics(m_box->font()), m_box->buttons());
        m_box->show();
        m_box->resize(400, m_box->height());
    }
    m_box->raise();
}
