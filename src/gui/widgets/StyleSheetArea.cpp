#include "StyleSheetArea.h"

#include <QFile>

StyleSheetArea::StyleSheetArea(QWidget* parent) : QFrame(parent) {}

void StyleSheetArea::setStyleSheetPath(const QString& path)
{
    m_path = path;
    loadStyleSheetFile();
}

void StyleSheetArea::loadStyleSheetFile()
{
    QString text;
    QFile file(m_path);
    if (!m_path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const int nul = bytes.indexOf('\0');
        text = QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
    }
    setStyleSheet(text);
}
