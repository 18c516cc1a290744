// A pack tile's check button on an instrument's page shows what of the pack
// the instrument can take is ticked: none, some or all of it. Items the
// instrument cannot take (a Tune Quest file on the Arvena) never count: a
// pack whose every item the Arvena can take is ticked shows "all", one of
// which it can take nothing shows "none". The user presses the button and
// picks rows, as on the screen.

#include "PackManagerSupport.h"

#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/support/WindowClicks.h"

#include <QFile>
#include <QPushButton>
#include <QStackedWidget>

namespace PackTileFaceWindowTest {

// The faces, as the tile's pages are stacked.
enum Face { All = 0, Some = 1, None = 2 };

const char *faceName(int face)
{
    return face == All ? "all" : face == Some ? "some" : face == None ? "none" : "?";
}

class PackTileFaceWindow : public GuiTest::PackManagerFixture {
protected:
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // The screen on the Arvena's page over packs named "Pack A", "Pack B",
    // ..., each holding its files, in the order given (the library lists
    // packs by name).
    PackManager &packsOnTheArvena(const std::vector<QStringList> &packs)
    {
        instrument("ARV-1", "Arvena", 40);
        for (std::size_t i = 0; i < packs.size(); ++i)
            newPack(QStringLiteral("Pack %1").arg(QChar('A' + int(i))));
        PackManager &s = build();
        s.show();
        GuiTest::spin(0);
        auto &import = pack().command<Application::DataModelPack::Command::ImportItem>();
        for (std::size_t i = 0; i < packs.size(); ++i) {
            s.packListSelector().setCurrentIndex(int(i));
            GuiTest::spin(0);
            EXPECT_EQ(s.form().selectedPackName->text(), QStringLiteral("Pack %1").arg(QChar('A' + int(i))));
            for (const QString &name : packs[i]) {
                Application::DataModelPack::Command::ImportItem::ArgumentType argument;
                argument.path = file(name, name.endsWith(".txt") ? QByteArray("a few words\n")
                                                                 : QByteArray("KZD\x01\x02", 5));
                import(argument);
                EXPECT_TRUE(Application::DataModelPack::Command::ImportItem::succeeded(import.result()))
                    << name.toStdString();
            }
            EXPECT_EQ(int(pack().size()), packs[i].size());
        }
        GuiTest::clickAt(s, *s.installTargetListSelector().getInstallTargetNavigationItem(0)->button());
        EXPECT_EQ(s.getCurrentInstallTarget(), "ARV-1");
        GuiTest::spin(0);
        return s;
    }

    PackListItem &tile(int row) const { return *screen->packListSelector().getPackListItem(row); }
    std::string face(int row) const { return faceName(tile(row).checkButtonFace()); }

    // Presses a tile's check button where the user sees it.
    void press(int row)
    {
        auto *stack = tile(row).findChild<QStackedWidget *>("checkButtonStack");
        ASSERT_NE(stack, nullptr);
        auto *button = stack->currentWidget()->findChild<QPushButton *>();
        ASSERT_NE(button, nullptr);
        GuiTest::clickAt(*screen, *button);
        GuiTest::spin(0);
    }

};

TEST_F(PackTileFaceWindow, TheFaceCountsOnlyWhatTheInstrumentCanTake)
{
    const struct {
        const char *what;
        QStringList files;
        // The face before any press, after one press and after a second.
        Face before, once, twice;
    } cases[] = {
        {"all installable", {"One.txt", "Two.txt"}, None, All, None},
        {"one item the Arvena cannot take", {"Three.txt", "Quest.kzd"}, None, All, None},
        {"two installable, one not", {"Four.txt", "Other.kzd", "Five.txt"}, None, All, None},
        {"nothing the Arvena can take", {"Lost.kzd", "Gone.kzd"}, None, None, None},
    };
    std::vector<QStringList> packs;
    for (const auto &c : cases)
        packs.push_back(c.files);
    PackManager &s = packsOnTheArvena(packs);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto &c = cases[row];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tile(row).isCheckButtonStackVisible());
        EXPECT_EQ(face(row), faceName(c.before));
        press(row);
        EXPECT_EQ(face(row), faceName(c.once));
        press(row);
        EXPECT_EQ(face(row), faceName(c.twice));
        EXPECT_EQ(int(s.getProcessType()), 53);
    }
}

TEST_F(PackTileFaceWindow, RowsPickedByHandMoveTheFaceFromNoneThroughSomeToAll)
{
    PackManager &s = packsOnTheArvena({{"One.txt", "Quest.kzd", "Two.txt"}});
    press(0);
    press(0);
    ASSERT_EQ(face(0), "none");
    FlowList &rows = *s.form().contentsList;
    ASSERT_EQ(rows.count(), 3);
    // The rows of the text files, wherever the list puts them.
    std::vector<int> installable;
    for (int row = 0; row < rows.count(); ++row)
        if (s.contentsListSelector().getListItemName(row) != "Quest")
            installable.push_back(row);
    ASSERT_EQ(installable.size(), 2u);
    rows.item(installable[0])->setSelected(true);
    GuiTest::spin(0);
    EXPECT_EQ(face(0), "some");
    rows.item(installable[1])->setSelected(true);
    GuiTest::spin(0);
    EXPECT_EQ(face(0), "all") << "every item the Arvena can take is ticked; the Tune Quest file cannot be";
}

} // namespace PackTileFaceWindowTest
