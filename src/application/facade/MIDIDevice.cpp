#include "MIDIDevice.h"

#include <QMessageLogger>

namespace Application {
namespace Detail {

void MIDIDevice::set(const QString &name)
{
    if (m_settings && !m_key.isEmpty())
        m_settings->setValue(m_key, name);
    if (!m_port)
        return;
    if (!m_port->setDeviceName(name.toLocal8Bit().toStdString()))
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").warning("%s", qUtf8Printable(name));
    if (!m_port->isRunning())
        m_port->start();
}

QString MIDIDevice::get() const
{
    return m_port ? QString::fromLocal8Bit(m_port->getDeviceName().c_str()) : QString();
}

} // namespace Detail
} // namespace Application
