#include "StyleSheetFileLoader.h"

#include <QFile>
#include <QLoggingCategory>

const QString &loadStyleSheetFile(const QString &path)
{
    static QString sheet;
    if (path.right(4) != QLatin1String(".qss"))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug()
            << ("StyleSheetFileLoader: cannot open \"" + path.toLatin1() + "\"").constData();
        return path;
    }
    const QByteArray bytes = file.readAll();
    const int end = bytes.indexOf('\0');
    sheet = QString::fromUtf8(bytes.constData(), end < 0 ? bytes.size() : end);
    return sheet;
}
