#include "Label.h"

#include "CustomWidgetsCommon.h"

using CustomWidgetsCommon::maximum;
using CustomWidgetsCommon::minimum;

Label::Label(QWidget* parent) : QLabel(parent) {}

QPixmap Label::pixmap() const
{
    return QLabel::pixmap(Qt::ReturnByValue);
}

void Label::setPixmap(const QPixmap& pixmap)
{
    const QPixmap shown = QLabel::pixmap(Qt::ReturnByValue);
    if (!shown.isNull() && shown.cacheKey() == pixmap.cacheKey()) return;
    QLabel::setPixmap(pixmap);
}

void Label::setMinimumIndex(int value)
{
    if (value != m_minimum) m_minimum = minimum(value, m_maximum);
}

void Label::setMaximumIndex(int value)
{
    if (value != m_maximum) m_maximum = maximum(value, m_minimum);
}

void Label::setPixmapFormat(const QString& format)
{
    if (format == m_format) return;
    m_format = format;
    setPixmapIndex(m_index);
}

QString Label::fileNameFor(const QString& format, int index)
{
    // The format is checked before it is used as a printf format: anything
    // but one integer conversion would read an argument that is not there.
    const QByteArray bytes = format.toLocal8Bit();
    int conversions = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') continue;
        ++i;
        if (i < bytes.size() && bytes[i] == '%') continue;
        while (i < bytes.size() && QByteArray("-+ #0").contains(bytes[i])) ++i;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
        if (i < bytes.size() && bytes[i] == '.') {
            ++i;
            while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
        }
        if (i >= bytes.size() || !QByteArray("diouxX").contains(bytes[i])) return QString();
        ++conversions;
    }
    if (conversions != 1) return QString();
    return QString::asprintf(bytes.constData(), index);
}

void Label::setPixmapIndex(int index)
{
    const int v = maximum(minimum(index, m_maximum), m_minimum);
    if (v == m_index) return;
    m_index = v;
    if (v < 0 || m_format.isEmpty()) return;
    QPixmap picture;
    const QString name = fileNameFor(m_format, v);
    if (!name.isEmpty()) picture.load(name);
    QLabel::setPixmap(picture);
    emit indexChanged(v);
}
