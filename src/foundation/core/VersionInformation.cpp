#include "VersionInformation.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

// The resources of a static library are registered by name; this must run
// outside any namespace.
static void initVersionResources()
{
    Q_INIT_RESOURCE(VersionInformation);
}

namespace Application {

namespace {

// Texts pass through Latin-1 bytes, cut at the first NUL, and are read back
// as UTF-8: ASCII survives unchanged, anything else does not.
QString narrowed(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return QString::fromUtf8(bytes.constData());
}

} // namespace

VersionInformation::VersionInformation()
{
    // The compiled-in list never changes: it is parsed once, on first use,
    // and every instance starts from a copy of its texts (each start-up
    // record and each console command's answer makes one).
    static const QHash<QString, QString> builtIn = [] {
        initVersionResources();
        return VersionInformation(builtInPath()).m_values;
    }();
    m_values = builtIn;
}

VersionInformation::VersionInformation(const QString &path)
{
    read(path);
}

VersionInformation::~VersionInformation() = default;

QString VersionInformation::builtInPath()
{
    return QStringLiteral(":/Application/Info.plist");
}

void VersionInformation::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    if (!document.setContent(file.readAll()))
        return;
    const QDomElement dict = document.firstChildElement(QStringLiteral("plist"))
                                 .firstChildElement(QStringLiteral("dict"));
    QDomElement current = dict.firstChildElement(QStringLiteral("key"));
    while (!current.isNull()) {
        const QString key = narrowed(current.text());
        const QDomElement value = current.nextSiblingElement();
        m_values.insert(key, narrowed(value.text()));
        current = value.nextSiblingElement();
    }
}

QString VersionInformation::getComments(int) const { return QString(); }
QString VersionInformation::getInternalName(int) { return m_values[QStringLiteral("CFBundleName")]; }
QString VersionInformation::getProductName(int) { return m_values[QStringLiteral("CFBundleName")]; }
QString VersionInformation::getCompanyName(int) const { return QString(); }
QString VersionInformation::getLegalCopyright(int) { return m_values[QStringLiteral("NSHumanReadableCopyright")]; }
QString VersionInformation::getProductVersion(int) { return m_values[QStringLiteral("CFBundleShortVersionString")]; }
QString VersionInformation::getFileDescription(int) const { return QStringLiteral("Veltra Ombrel"); }
QString VersionInformation::getLegalTrademarks(int) const { return QString(); }
QString VersionInformation::getPrivateBuild(int) const { return QString(); }
QString VersionInformation::getFileVersion(int) { return m_values[QStringLiteral("CFBundleVersion")]; }
QString VersionInformation::getOriginalFilename(int) const { return QString(); }
QString VersionInformation::getSpecialBuild(int) const { return QString(); }

} // namespace Application
