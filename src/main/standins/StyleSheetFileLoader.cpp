#include "main/standins/StyleSheetFileLoader.h"

#include <QDebug>
#include <QFile>

const QString &loadStyleSheetFile(const QString &nameOrSheet)
{
    static QString sheet;
    if (!nameOrSheet.endsWith(QStringLiteral(".qss")))
        return nameOrSheet;
    QFile file(nameOrSheet);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageLogger("Form/Library/StyleSheetFileLoader.cpp", __LINE__, Q_FUNC_INFO).debug()
            << "StyleSheetFileLoader.h: cannot open" << nameOrSheet;
        return nameOrSheet;
    }
    const QByteArray bytes = file.readAll();
    sheet = QString::fromLatin1(bytes.constData());
    return sheet;
}
