// What a paste in the pack manager tells the user when not everything on
// the clipboard arrives: the keys copy or cut and paste as the user presses
// them, and a box names each entry that did not arrive with its reason (a
// full pack, an item that left the library), or says that the clipboard
// holds no items. A paste where everything arrived shows no box.

#include "PackManagerSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>

namespace PasteResultWindowTest {

class PasteResultWindow : public GuiTest::PackManagerFixture {
protected:
    // The window's clipboard is the desktop's, as in the program.
    PasteResultWindow() { systemClipboard = QApplication::clipboard(); }
    ~PasteResultWindow() override { QApplication::clipboard()->clear(); }

    // Every box the paste shows, as "title | text | informative text".
    struct Boxes {
        Boxes()
        {
            UserAnswers::setMessageAnswer([this](QMessageBox &box) {
                seen << box.windowTitle() + " | " + box.text() + " | " + box.informativeText();
                return int(QMessageBox::Ok);
            });
        }
        ~Boxes() { UserAnswers::setMessageAnswer(nullptr); }
        QStringList seen;
    };

    // Packs "Demo" (the voices Keep and Lead, the text Notes) and "Other"
    // (empty); the screen shown on Demo.
    PackManager &twoPacks()
    {
        newPack("Demo");
        newPack("Other");
        PackManager &s = build();
        s.show();
        GuiTest::spin(0);
        openPack("Demo");
        createVoice("Keep");
        createVoice("Lead");
        const QString notes = dir.filePath("Notes.txt");
        QFile file(notes);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a few words\n");
        file.close();
        Application::DataModelPack::Command::ImportItem::ArgumentType argument;
        argument.path = notes;
        pack().command<Application::DataModelPack::Command::ImportItem>()(argument);
        s.contentsListSelector().updateList(ListItemSelector::SelectNothing);
        EXPECT_EQ(contentNames(), QStringList({"Keep", "Lead", "Notes"}));
        return s;
    }

    void createVoice(const QString &name)
    {
        auto &create = pack().command<Application::DataModelPack::Command::CreateVoice>();
        create(name);
        EXPECT_TRUE(create.result()) << name.toStdString();
    }

    void openPack(const QString &name)
    {
        const int row = tileNames().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        screen->packListSelector().setCurrentIndex(row);
        GuiTest::spin(0);
        ASSERT_EQ(screen->form().selectedPackName->text(), name);
    }

    void select(const QStringList &names)
    {
        screen->contentsListSelector().clearListItemSelection();
        for (int row = 0; row < screen->form().contentsList->count(); ++row)
            if (names.contains(screen->contentsListSelector().getListItemName(row)))
                screen->form().contentsList->item(row)->setSelected(true);
    }

    // Ctrl and the key, the pointer over the contents list.
    bool press(int key)
    {
        FlowList &contents = *screen->form().contentsList;
        QCursor::setPos(contents.mapToGlobal(contents.rect().center()));
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        event.setAccepted(false);
        QApplication::sendEvent(screen.get(), &event);
        GuiTest::spin(0);
        return event.isAccepted();
    }

    std::size_t rowOf(const QString &name) const
    {
        for (std::size_t row = 0; row < pack().size(); ++row)
            if (pack().query(row).name == name)
                return row;
        return pack().size();
    }
};

TEST_F(PasteResultWindow, APasteWhereEverythingArrivedShowsNoBox)
{
    PackManager &s = twoPacks();
    select({"Lead", "Notes"});
    ASSERT_TRUE(press(Qt::Key_C));
    openPack("Other");
    Boxes boxes;
    ASSERT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(contentNames(), QStringList({"Lead", "Notes"}));
    EXPECT_EQ(boxes.seen.join('\n').toStdString(), "");
    EXPECT_EQ(int(s.getProcessType()), 53);
}

TEST_F(PasteResultWindow, AnItemThatLeftTheLibraryIsNamedBesideThoseThatArrived)
{
    PackManager &s = twoPacks();
    select({"Lead", "Notes"});
    ASSERT_TRUE(press(Qt::Key_C));
    // The library loses the text under the screen (the screen's own delete
    // would end the copy waiting for its paste).
    Application::DataModelPack::SelectionType gone;
    gone.model = &pack();
    gone.rows.push_back(rowOf("Notes"));
    pack().command<Application::DataModelPack::Command::DeleteItem>()(gone);
    openPack("Other");
    Boxes boxes;
    ASSERT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(contentNames(), QStringList({"Lead"}));
    EXPECT_EQ(boxes.seen.join('\n').toStdString(),
              "Paste | Some of the content could not be pasted. | \"Notes\" is no longer in the library.");
    EXPECT_EQ(int(s.getProcessType()), 53);

    // With nothing of it left, nothing arrives, and the box says why.
    select({"Lead"});
    ASSERT_TRUE(press(Qt::Key_C));
    gone.rows = {rowOf("Lead")};
    pack().command<Application::DataModelPack::Command::DeleteItem>()(gone);
    openPack("Demo");
    boxes.seen.clear();
    ASSERT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(contentNames(), QStringList({"Keep", "Lead"})) << "Demo as it stood";
    EXPECT_EQ(boxes.seen.join('\n').toStdString(),
              "Paste | The content could not be pasted. | \"Lead\" is no longer in the library.");
}

TEST_F(PasteResultWindow, APackWithNoFreeProgramNumberTakesNoVoiceAndTheBoxSaysWhy)
{
    PackManager &s = twoPacks();
    select({"Lead", "Notes"});
    ASSERT_TRUE(press(Qt::Key_C));
    openPack("Other");
    for (int i = 0; i < 128; ++i)
        createVoice(QStringLiteral("V%1").arg(i));
    s.contentsListSelector().updateList(ListItemSelector::SelectNothing);
    ASSERT_EQ(s.form().contentsList->count(), 128);
    Boxes boxes;
    ASSERT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(s.form().contentsList->count(), 129);
    EXPECT_TRUE(contentNames().contains("Notes"));
    EXPECT_FALSE(contentNames().contains("Lead"));
    EXPECT_EQ(boxes.seen.join('\n').toStdString(),
              "Paste | Some of the content could not be pasted. | \"Lead\" is a voice, and no program number of its "
              "bank is free in the pack.");

    // A voice of the full pack copied into it again finds no number either.
    select({"V7"});
    ASSERT_TRUE(press(Qt::Key_C));
    boxes.seen.clear();
    ASSERT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(s.form().contentsList->count(), 129);
    EXPECT_EQ(boxes.seen.join('\n').toStdString(),
              "Paste | The content could not be pasted. | \"V7\" is a voice, and no program number of its bank is "
              "free in the pack.");
}

TEST_F(PasteResultWindow, AClipboardAnotherProgramTookHoldsNoItemsAndTheBoxSaysSo)
{
    PackManager &s = twoPacks();
    select({"Lead"});
    ASSERT_TRUE(press(Qt::Key_C));
    QApplication::clipboard()->setText(QStringLiteral("words another program copied"));
    GuiTest::spin(0);
    openPack("Other");
    Boxes boxes;
    ASSERT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(contentNames(), QStringList());
    EXPECT_EQ(boxes.seen.join('\n').toStdString(),
              "Paste | The content could not be pasted. | The clipboard holds no items.");
    EXPECT_EQ(int(s.getProcessType()), 53);
}

} // namespace PasteResultWindowTest
