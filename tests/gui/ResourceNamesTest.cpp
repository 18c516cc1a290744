// Every picture and style sheet the sources name under ":/UI/" is compiled in:
// the names written out whole in the C++ sources, the style sheets and the
// forms (.ui), and the names the code builds from a prefix, in each form it
// builds.

#include "foundation/core/ContentTraits.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Named {
    QString name;
    QString where;
};

// The ":/UI/..." texts of the sources, with the file that names each.
std::vector<Named> namesInSources()
{
    std::vector<Named> found;
    const QRegularExpression pattern(QStringLiteral(":/UI/[A-Za-z0-9_./-]*"));
    QDirIterator files(QStringLiteral(OMBREL_SOURCE_DIR), {"*.cpp", "*.h", "*.qss", "*.ui"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            found.push_back({it.next().captured(0), path.mid(int(qstrlen(OMBREL_SOURCE_DIR)) + 1)});
    }
    return found;
}

bool isWhole(const QString &name)
{
    return name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".qss"));
}

// What a picture name must give: a picture; a style sheet: some text.
void expectOpens(const QString &name, const QString &where)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString() << " named in " << where.toStdString();
    if (name.endsWith(QLatin1String(".png")))
        EXPECT_FALSE(QImage(name).isNull()) << name.toStdString() << " is not a picture";
    else
        EXPECT_GT(file.size(), 0) << name.toStdString();
}

// The forms the code builds from each prefix; a prefix the sources use that
// is missing here fails the test below, so a new one is not left unchecked.
QStringList keyStates()
{
    QStringList states;
    for (const char *family : {"Normal", "Assign", "Select"})
        for (const char *state : {"", "_Hover", "_Pressed"})
            states << QString::fromLatin1(family) + QString::fromLatin1(state);
    return states;
}

std::map<QString, QStringList> builtForms()
{
    std::map<QString, QStringList> forms;
    // The drum keyboard: white and black keys in every state.
    for (const char *colour : {"White", "Black"})
        for (const QString &state : keyStates())
            forms[":/UI/Keyboard/Key_"] << QStringLiteral(":/UI/Keyboard/Key_%1_%2.png").arg(colour, state);
    // The wave map's keyboard: middle C carries a mark.
    for (const char *colour : {"White", "White_Mark", "Black"})
        for (const QString &state : keyStates())
            forms[":/UI/Keyboard/Key_Horizontal_"]
                << QStringLiteral(":/UI/Keyboard/Key_Horizontal_%1_%2.png").arg(colour, state);
    // The content kinds' badges, as the kinds themselves name them.
    for (int kind = 0; kind < Application::ContentId::Count; ++kind) {
        const std::string icon = Application::ContentTraits::get(Application::ContentId::Type(kind)).icon();
        if (!icon.empty())
            forms[":/UI/Contents/"] << QString::fromStdString(icon);
    }
    return forms;
}

TEST(ResourceNames, EveryNameTheSourcesGiveIsCompiledIn)
{
    const std::vector<Named> names = namesInSources();
    ASSERT_GT(names.size(), 100u) << "the sources are read from " OMBREL_SOURCE_DIR;
    const std::map<QString, QStringList> forms = builtForms();
    QSet<QString> seen;
    for (const Named &named : names) {
        if (seen.contains(named.name))
            continue;
        seen.insert(named.name);
        if (isWhole(named.name)) {
            expectOpens(named.name, named.where);
            continue;
        }
        const auto built = forms.find(named.name);
        ASSERT_NE(built, forms.end()) << "the prefix " << named.name.toStdString() << " in "
                                      << named.where.toStdString() << " has no forms listed in this test";
        ASSERT_FALSE(built->second.isEmpty());
        for (const QString &name : built->second) {
            EXPECT_TRUE(name.startsWith(named.name)) << name.toStdString();
            expectOpens(name, named.where);
        }
    }
    // Names of the menus, the install buttons and the combo boxes are among
    // the names read.
    for (const char *name : {":/UI/MenuIcon/CreatePack.png", ":/UI/PushButton/Button_Icon_USBMemory.png",
                             ":/UI/BaseStyle/ComboBox_DropDown_Normal.png", ":/UI/Frame/Background_VoiceEdit.qss"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(name))) << name;
}

} // namespace
