// A row, a key or a menu entry acts on the one thing the user named: the
// selected row of the list it belongs to, never the row the keyboard's
// focus frame has moved on to, nor a row of another list.

#include "gui/pack-manager/PackManagerSupport.h"
#include "console/Wav.h"

#include "gui/screens/choosers/IconSelection.h"
#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/choosers/VoiceSelection.h"
#include "gui/screens/choosers/WaveSelection.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"

#include "application/pack/DataModelPack.h"
#include "application/waves/DataModelWave.h"

#include <QAction>
#include <QCursor>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace NamedRowTest {

// Runs `step` once on the first shown top-level widget of type T, from the
// event loop (a modal dialog runs its own); whether it ran.
template <class T> class WhenShown {
public:
    explicit WhenShown(std::function<void(T &)> step) : m_step(std::move(step))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *each = qobject_cast<T *>(widget); each && each->isVisible()) {
                    m_timer.stop();
                    ran = true;
                    m_step(*each);
                    return;
                }
        });
        m_timer.start();
    }
    bool ran = false;

private:
    std::function<void(T &)> m_step;
    QTimer m_timer;
};

// The names of the selected rows, joined with commas.
std::string selectedNames(FlowList &list, const ListItemSelector &selector)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            names << selector.getListItemName(row);
    return names.join(QLatin1Char(',')).toStdString();
}

// The user's keys on a list: Home selects the first row alone, Ctrl+Down
// moves the focus frame on without touching the selection.
void selectFirstAndMoveFocusOn(FlowList &list)
{
    list.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&list, Qt::Key_Home);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
}

class NamedRow : public GuiTest::PackManagerFixture {
protected:
    // A pack of three voices, open on My Packs.
    PackManager &openThreeVoices()
    {
        newPack("Mine");
        PackManager &s = build();
        s.show();
        s.form().packList->setCurrentRow(0);
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            pack().command<Application::DataModelPack::Command::CreateVoice>()(QString::fromLatin1(name));
        s.contentsListSelector().updateList(ListItemSelector::SelectNothing);
        EXPECT_EQ(contentNames(), QStringList({"Alpha", "Beta", "Gamma"}));
        return s;
    }

    static QAction *entry(MenuButton &button, int position)
    {
        const QList<QAction *> actions = button.menu().actions();
        return position < actions.size() ? actions.at(position) : nullptr;
    }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Two user waves of the target, imported through its dialog.
    void importTwoWaves(const QString &target)
    {
        WaveSelection dialog(target, WaveSelection::Manage, screen.get());
        dialog.update();
        dialog.importList() = QStringList{writeFile("one.wav", ConsoleTest::makeWav(1010)),
                                          writeFile("two.wav", ConsoleTest::makeWav(1020))};
        dialog.importWaveData();
        ASSERT_EQ(dialog.form().wavesList->count(), 2);
    }
};

// One row selected and the focus frame moved on by the keyboard: every entry
// that names one row takes the selected one.
TEST_F(NamedRow, TheRenameEntriesNameTheSelectedRowNotTheFocusedOne)
{
    instrument("ARV-1", "Arvena", 40);
    PackManager &s = openThreeVoices();
    ASSERT_TRUE(s.openInstallTarget(QStringLiteral("ARV-1")));
    s.onMyPacksClicked();
    importTwoWaves(QStringLiteral("ARV-1"));

    struct Case {
        const char *what;
        // Sets the list up, selects its first row and moves the focus on;
        // the names the list shows first.
        std::function<QString()> prepare;
        // Opens the rename from the menu as the user does.
        std::function<void()> rename;
    };
    std::unique_ptr<WaveSelection> waves;
    const Case cases[] = {
        {"content of the pack",
         [&] {
             FlowList &list = *s.form().contentsList;
             selectFirstAndMoveFocusOn(list);
             EXPECT_EQ(selectedNames(list, s.contentsListSelector()), "Alpha");
             return QStringLiteral("Alpha");
         },
         [&] {
             s.on_contentsEditButton_pressed();
             QAction *rename = entry(*s.form().contentsEditButton, PackManager::RenameContents);
             ASSERT_TRUE(rename && rename->isEnabled());
             rename->trigger();
         }},
        {"user wave of the target",
         [&] {
             waves = std::make_unique<WaveSelection>(QStringLiteral("ARV-1"), WaveSelection::Manage, &s);
             waves->update();
             waves->show();
             FlowListForWave &list = *waves->form().wavesList;
             selectFirstAndMoveFocusOn(list);
             EXPECT_EQ(selectedNames(list, waves->selector()), waves->selector().getListItemName(0).toStdString());
             return waves->selector().getListItemName(0);
         },
         [&] {
             waves->on_editButton_pressed();
             QAction *rename = entry(*waves->form().editButton, 0);
             ASSERT_TRUE(rename && rename->isEnabled());
             rename->trigger();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString selected = c.prepare();
        QString shown;
        WhenShown<PackPropertyDialog> script([&](PackPropertyDialog &dialog) {
            shown = dialog.getName();
            dialog.getCancelPushButton()->click();
        });
        c.rename();
        EXPECT_TRUE(script.ran) << "the property dialog opened";
        EXPECT_EQ(shown.toStdString(), selected.toStdString());
    }
}

// A user-wave dialog opened from My Packs lists rows of its own: choosing one
// there leaves the content the user chose in the pack as the one Edit Voice
// opens.
TEST_F(NamedRow, ARowChosenInTheUserWaveDialogLeavesTheChosenContent)
{
    instrument("ARV-1", "Arvena", 40);
    PackManager &s = openThreeVoices();
    ASSERT_TRUE(s.openInstallTarget(QStringLiteral("ARV-1")));
    s.onMyPacksClicked();
    importTwoWaves(QStringLiteral("ARV-1"));
    s.contentsListSelector().updateList(ListItemSelector::SelectNothing);

    FlowList &contents = *s.form().contentsList;
    contents.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&contents, Qt::Key_Home);
    QTest::keyClick(&contents, Qt::Key_Down);
    QTest::keyClick(&contents, Qt::Key_Down);
    ASSERT_EQ(selectedNames(contents, s.contentsListSelector()), "Gamma");

    InstallTargetNavigationItem *target = nullptr;
    for (int i = 0; i < s.installTargetListSelector().count() && !target; ++i)
        if (auto *each = s.installTargetListSelector().getInstallTargetNavigationItem(i);
            each && each->info.instrumentID == "ARV-1")
            target = each;
    ASSERT_TRUE(target);
    // The waves wait for their installation: "Later".
    GuiTest::MessageAnswers answers({QMessageBox::No});
    WhenShown<WaveSelection> script([](WaveSelection &dialog) {
        FlowListForWave &list = *dialog.form().wavesList;
        list.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&list, Qt::Key_Home);
        dialog.reject();
    });
    s.onAddUserWaveClicked(target);
    ASSERT_TRUE(script.ran);
    ASSERT_EQ(selectedNames(contents, s.contentsListSelector()), "Gamma");

    s.on_contentsEditButton_pressed();
    QAction *edit = entry(*s.form().contentsEditButton, PackManager::EditVoice);
    ASSERT_TRUE(edit && edit->isEnabled());
    edit->trigger();
    EXPECT_EQ(contents.currentRow(), 2) << "Edit Voice opened the row chosen in the pack";
    EXPECT_EQ(Agent::getCurrentSelectedContentsName().toStdString(), "Gamma");
}

} // namespace NamedRowTest

namespace NamedRowTest {

// A preset catalogue of one voice of three elements.
const Instrument::ModelSpec::VoiceInfo kPiano{
    "Piano", "Piano.uvf", {{"Element #001[C-2:B2]", 0}, {"Element #002[C3:G8]", 1}, {"Element #003[C-2:G8]", 2}}};
const Instrument::ModelSpec::Node kCatalogue{{}, {&kPiano}};

// A chooser's OK hands back the selected row: with the row the dialog opened
// on deselected by the keyboard (Ctrl+Space), OK and Return choose nothing,
// and Space selects a row for OK again.
TEST_F(NamedRow, AChoosersOkNeedsASelectedRow)
{
    instrument("ARV-1", "Arvena", 40);
    build();
    ASSERT_TRUE(screen->openInstallTarget(QStringLiteral("ARV-1")));
    importTwoWaves(QStringLiteral("ARV-1"));

    struct Case {
        const char *what;
        // The dialog, shown with the given row current as its caller leaves it.
        std::function<QDialog *(int row)> open;
        std::function<QAbstractItemView *()> list;
        std::function<QPushButton *()> ok;
        // What OK hands back.
        std::function<QString()> chosen;
        std::function<QString(int row)> rowAnswer;
    };
    std::unique_ptr<IconSelection> icons;
    std::unique_ptr<WaveSelection> waves;
    std::unique_ptr<VoiceSelection> voices;
    auto elementList = [&] { return static_cast<QListWidget *>(voices->form().listWidget); };
    const Case cases[] = {
        {"preset element chooser",
         [&](int row) {
             voices = std::make_unique<VoiceSelection>();
             voices->setTopLevelNormalVoiceList(kCatalogue);
             voices->setVisibleRightSide(true);
             voices->show();
             QTreeWidget &tree = *voices->form().treeWidget;
             tree.setFocus(Qt::OtherFocusReason);
             QTest::keyClick(&tree, Qt::Key_Home);
             elementList()->setCurrentRow(row);
             return voices.get();
         },
         [&] { return static_cast<QAbstractItemView *>(elementList()); },
         [&] { return voices->form().buttonBox->button(QDialogButtonBox::Ok); },
         [&] {
             const VoiceSelection::Element *element = voices->selectVoiceElement();
             return element ? QString::fromStdString(element->first) : QString();
         },
         [&](int row) { return QString::fromStdString(kPiano.elements.at(std::size_t(row)).first); }},
        {"icon chooser",
         [&](int row) {
             icons = std::make_unique<IconSelection>();
             icons->setModelName(Agent::modelName_CORVIK5());
             icons->setExtension("VCE");
             EXPECT_TRUE(icons->readIconList() && icons->listupIconImage());
             icons->setCurrentIndex(row);
             return icons.get();
         },
         [&] { return static_cast<QAbstractItemView *>(icons->iconList); }, [&] { return icons->okButton(); },
         [&] { return icons->currentIconID(); }, [&](int row) { return icons->getListItem(row)->getIconID(); }},
        {"user-wave chooser",
         [&](int row) {
             waves = std::make_unique<WaveSelection>(QStringLiteral("ARV-1"), WaveSelection::Select, screen.get());
             waves->update();
             waves->selector().setCurrentIndex(row);
             return waves.get();
         },
         [&] { return static_cast<QAbstractItemView *>(waves->form().wavesList); },
         [&] { return waves->form().buttonBox->button(QDialogButtonBox::Ok); },
         [&] { return waves->selector().getListItemName(waves->selector().getCurrentIndex()); },
         [&](int row) { return waves->selector().getListItemName(row); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDialog *dialog = c.open(1);
        dialog->show();
        QAbstractItemView &list = *c.list();
        list.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(c.ok()->isEnabled()) << "the row it opened on is chosen";

        QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_FALSE(list.selectionModel()->hasSelection()) << "Ctrl+Space deselects";
        EXPECT_FALSE(c.ok()->isEnabled()) << "OK with nothing selected";
        QSignalSpy accepted(dialog, &QDialog::accepted);
        QTest::keyClick(&list, Qt::Key_Return);
        EXPECT_EQ(accepted.size(), 0) << "Return chooses nothing either";

        QTest::keyClick(&list, Qt::Key_Home);
        ASSERT_EQ(list.selectionModel()->selectedIndexes().size(), 1);
        EXPECT_TRUE(c.ok()->isEnabled());
        EXPECT_EQ(c.chosen().toStdString(), c.rowAnswer(0).toStdString());
        dialog->hide();
    }
}

} // namespace NamedRowTest

namespace NamedRowTest {

// On an instrument's page Ctrl+A over the contents marks every content of
// the pack for installation and Escape unmarks every one, whatever was
// marked before: neither turns the marks the other way.
TEST_F(NamedRow, CtrlAMarksAllAndEscapeUnmarksAllOnTheInstrumentsPage)
{
    instrument("ARV-1", "Arvena", 40);
    PackManager &s = openThreeVoices();
    InstallTargetNavigationItem *target = s.installTargetListSelector().getInstallTargetNavigationItem(0);
    ASSERT_TRUE(target && target->info.instrumentID == "ARV-1");
    s.onInstallTargetClicked(target);
    FlowList &list = *s.form().contentsList;
    ASSERT_TRUE(list.isEnabled()) << "the Arvena takes normal voices";

    auto marks = [&] {
        QString shown, stored;
        for (int row = 0; row < list.count(); ++row) {
            shown += list.item(row)->isSelected() ? QLatin1Char('x') : QLatin1Char('-');
            stored += pack().query(std::size_t(row)).isSelected() ? QLatin1Char('x') : QLatin1Char('-');
        }
        EXPECT_EQ(shown.toStdString(), stored.toStdString()) << "the rows show what is stored";
        return stored.toStdString();
    };
    // Marks the rows of `wanted` ('x') as the user does, one click each.
    auto markRows = [&](const std::string &wanted) {
        for (int row = 0; row < list.count(); ++row)
            if (pack().query(std::size_t(row)).isSelected() != (wanted[std::size_t(row)] == 'x'))
                list.item(row)->setSelected(wanted[std::size_t(row)] == 'x');
        ASSERT_EQ(marks(), wanted);
    };
    struct Case {
        std::string before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string after;
    };
    const Case cases[] = {
        {"---", Qt::Key_A, Qt::ControlModifier, "xxx"},   {"x--", Qt::Key_A, Qt::ControlModifier, "xxx"},
        {"xxx", Qt::Key_A, Qt::ControlModifier, "xxx"},   {"xxx", Qt::Key_Escape, Qt::NoModifier, "---"},
        {"-x-", Qt::Key_Escape, Qt::NoModifier, "---"}, {"---", Qt::Key_Escape, Qt::NoModifier, "---"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before + (c.key == Qt::Key_A ? " Ctrl+A" : " Escape"));
        markRows(c.before);
        list.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&list, c.key, c.modifiers);
        EXPECT_EQ(marks(), c.after);
        EXPECT_EQ(int(s.getProcessType()), 53) << "the screen is idle again";
    }
}

} // namespace NamedRowTest

namespace NamedRowTest {

// The box that warns of the instrument's formatting erases what the
// instrument holds: Return, with the keyboard where the box puts it, keeps
// the instrument as it is.
TEST_F(NamedRow, TheFormattingBoxOpensOnCancel)
{
    instrument("ARV-1", "Arvena", 40);
    PackManager &s = build();
    s.show();
    InstallTargetNavigationItem *target = s.installTargetListSelector().getInstallTargetNavigationItem(0);
    ASSERT_TRUE(target);
    GuiTest::KeyedBoxes boxes(Qt::Key_Return);
    const int answer = s.checkInFrontOfInstallation(*target);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text.toStdString(), "Your instrument will be formatted before installation starts.");
    EXPECT_EQ(boxes.seen[0].focusButton, QMessageBox::Cancel);
    EXPECT_EQ(answer, 2) << "Return leaves the instrument unformatted";
}

} // namespace NamedRowTest

namespace NamedRowTest {

// The library changed by other means than the screen (the batch a start in
// window mode runs after the window shows): once the event loop runs, the
// tiles show the library's packs with the open pack current and the rows
// show the open pack's items, so that the row the user then names is the
// item it shows.
TEST_F(NamedRow, TheListsFollowALibraryChangedElsewhere)
{
    newPack("First");
    newPack("Second");
    PackManager &s = build();
    s.show();
    s.form().packList->setCurrentRow(0);
    ASSERT_EQ(tileNames().join(',').toStdString(), "First,Second");
    using Pack = Application::DataModelPack;
    using Root = Application::DataModelRoot;
    auto rowOfPack = [&](const QString &name) {
        for (std::size_t row = 0; row < root().size(); ++row)
            if (root().query(row).name == name)
                return row;
        return std::size_t(-1);
    };
    // What the models hold, and what the screen shows: the tiles, the
    // current tile and the rows.
    auto held = [&] {
        QStringList packs, items;
        for (std::size_t row = 0; row < root().size(); ++row)
            packs << root().query(row).name;
        for (std::size_t row = 0; row < pack().size(); ++row)
            items << pack().query(row).name;
        const std::size_t open = pack().isOpen() ? rowOfPack(Agent::getCurrentSelectedPackName()) : std::size_t(-1);
        return (packs.join(',') + " | " + (open < root().size() ? root().query(open).name : QString()) + " | " +
                items.join(','))
            .toStdString();
    };
    auto shown = [&] {
        const int current = s.packListSelector().getCurrentIndex();
        return (tileNames().join(',') + " | " + s.packListSelector().getPackName(current) + " | " +
                contentNames().join(','))
            .toStdString();
    };
    struct Case {
        const char *what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"voices made in the open pack",
         [&] {
             for (const char *name : {"Alpha", "Beta"})
                 pack().command<Pack::Command::CreateVoice>()(QString::fromLatin1(name));
         }},
        {"another pack opened",
         [&] { pack().command<Pack::Command::Open>()(root().toSource(rowOfPack("Second"))); }},
        {"a voice made there", [&] { pack().command<Pack::Command::CreateVoice>()(QStringLiteral("Gamma")); }},
        {"a pack made", [&] {
             Root::Command::NewPack::ArgumentType argument;
             argument.name = QStringLiteral("Third");
             root().command<Root::Command::NewPack>()(argument);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(GuiTest::spinUntil([&] { return shown() == held(); })) << shown() << " shown, " << held()
                                                                            << " held";
    }
    EXPECT_EQ(held(), "First,Second,Third | Second | Gamma");

    // The row the user deletes is the item it showed.
    FlowList &list = *s.form().contentsList;
    list.setFocus(Qt::OtherFocusReason);
    // The one row stands current already: Space selects it.
    QTest::keyClick(&list, Qt::Key_Home);
    QTest::keyClick(&list, Qt::Key_Space);
    ASSERT_EQ(selectedNames(list, s.contentsListSelector()), "Gamma");
    // The pointer away from the window: Delete goes to the list with the
    // keyboard.
    QCursor::setPos(QPoint(-1000, -1000));
    GuiTest::MessageAnswers answers({0});
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0].toStdString(), "Delete \"Gamma\" ?");
    EXPECT_EQ(held(), "First,Second,Third | Second | ");
    pack().command<Pack::Command::Open>()(root().toSource(rowOfPack("First")));
    EXPECT_EQ(held(), "First,Second,Third | First | Alpha,Beta") << "the pack shown before keeps its voices";
}

} // namespace NamedRowTest
