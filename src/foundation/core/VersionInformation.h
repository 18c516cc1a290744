#pragma once
// The program's name, versions and legal text, answered under the twelve
// names of a classic version resource. The texts come from a property list
// ("plist" > "dict" > alternating "key" and value elements); the program's
// own list is compiled into its resources, so the name and version never
// depend on how the program was installed.

#include <QHash>
#include <QString>

namespace Application {

class VersionInformation {
public:
    // Reads the program's compiled-in property list.
    VersionInformation();
    // Reads the property list at `path` (a file or a resource path). A file
    // that is missing or is no property list leaves every text empty.
    explicit VersionInformation(const QString &path);
    virtual ~VersionInformation();

    VersionInformation(const VersionInformation &) = default;
    VersionInformation &operator=(const VersionInformation &) = default;

    // The resource path of the compiled-in property list.
    static QString builtInPath();

    // Each getter takes an index that is not used. The getters that read the
    // list are not const: asking for a key the list lacks adds it, empty.
    QString getComments(int) const;
    QString getInternalName(int);
    QString getProductName(int);
    QString getCompanyName(int) const;
    QString getLegalCopyright(int);
    QString getProductVersion(int);
    QString getFileDescription(int) const;
    QString getLegalTrademarks(int) const;
    QString getPrivateBuild(int) const;
    QString getFileVersion(int);
    QString getOriginalFilename(int) const;
    QString getSpecialBuild(int) const;

private:
    void read(const QString &path);

    QHash<QString, QString> m_values;
};

} // namespace Application
