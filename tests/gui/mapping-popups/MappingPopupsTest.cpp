// The program-change and bank-select popups: rows numbered by program number
// or LSB, lists shown in and read back from the rows, entries without a row
// left out, drags delivered through the popups' drag seam, and numbers that
// fit their rows whatever the font.

#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/MappingListItem.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/PopupDrag.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QFontMetrics>
#include <QLabel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using PC = ProgramChangeMapping;
using BS = BankSelectLSBMapping;

// Collects the warnings written while it lives.
class Warnings {
public:
    Warnings() { m_previous = qInstallMessageHandler(&Warnings::handle); }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    static QStringList &texts()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            texts() << text;
    }
    QtMessageHandler m_previous;
};

using GuiTest::dragRow;
using GuiTest::rowCentre;

void showPopup(QWidget &popup)
{
    popup.resize(900, 600);
    popup.show();
    QApplication::processEvents();
}

PC::List voices(std::initializer_list<PC::ProgramChangeType> list) { return PC::List(list); }

TEST(MappingPopups, RowsAreNumberedFromOneForProgramsAndFromZeroForLSBs)
{
    PC program;
    BS bank;
    ASSERT_EQ(program.flowList()->count(), 128);
    ASSERT_EQ(bank.flowList()->count(), 128);
    const std::pair<int, const char *> programCases[] = {{0, "001"}, {5, "006"}, {127, "128"}};
    for (const auto &c : programCases)
        EXPECT_EQ(program.row(c.first)->numberText(), c.second);
    const std::pair<int, const char *> bankCases[] = {{0, "000"}, {5, "005"}, {127, "127"}};
    for (const auto &c : bankCases)
        EXPECT_EQ(bank.row(c.first)->numberText(), c.second);
    EXPECT_EQ(program.getCountBankSelectMSB(), 2);
    EXPECT_EQ(program.currentTextBankSelectMSB(), "063 Normal Voice");
    EXPECT_FALSE(program.bankSelectLSBComboBox()->isEnabled());
    EXPECT_EQ(program.titleLabel()->text(), "Edit Program Change");
    EXPECT_EQ(bank.titleLabel()->text(), "Change Bank Select LSB");
    EXPECT_EQ(program.animationType(), Screen::Fade);
}

struct ShowCase {
    const char *what;
    PC::List shown;
    PC::List readBack;
};

TEST(MappingPopups, AProgramChangeListIsShownInTheRowsOfItsNumbers)
{
    const ShowCase cases[] = {
        {"a voice of program n sits in row n+1", voices({{9, 3, "Bright"}, {0, 1, "First"}}),
         voices({{0, 1, "First"}, {9, 3, "Bright"}})},
        {"an empty name occupies no row", voices({{4, 0, ""}, {7, 2, "Seven"}}), voices({{7, 2, "Seven"}})},
        {"the later of two voices with one number wins", voices({{3, 0, "Early"}, {3, 5, "Late"}}),
         voices({{3, 5, "Late"}})},
        {"numbers without a row go nowhere", voices({{128, 0, "Over"}, {255, 1, "Far"}, {-1, 2, "Under"}, {127, 3, "Last"}}),
         voices({{127, 3, "Last"}})},
    };
    for (const ShowCase &c : cases) {
        PC popup;
        popup.setProgramChangeList(c.shown);
        EXPECT_EQ(popup.getProgramChangeList(), c.readBack) << c.what;
    }
}

TEST(MappingPopups, EntriesOutsideTheRowsAreLoggedOnceWhenStored)
{
    PC program;
    BS bank;
    Warnings warnings;
    Warnings::texts().clear();
    program.setProgramChangeList(PC::Normal, voices({{128, 0, "Over"}, {200, 1, "Far"}, {1, 2, "In"}}));
    program.initialize();
    program.on_bankSelectMSBComboBox_currentIndexChanged(1);
    program.on_bankSelectMSBComboBox_currentIndexChanged(0);
    bank.setBankSelectLSBList({{0, 255, "NoLSB"}, {1, 3, "Three"}});
    bank.initialize();
    ASSERT_EQ(Warnings::texts().size(), 2) << Warnings::texts().join("\n").toStdString();
    EXPECT_TRUE(Warnings::texts()[0].contains("2 voice(s)"));
    EXPECT_TRUE(Warnings::texts()[1].contains("NoLSB"));
    EXPECT_EQ(program.getProgramChangeList(), voices({{1, 2, "In"}}));
    EXPECT_EQ(bank.getList(), BS::List({{1, 3, "Three"}}));
}

TEST(MappingPopups, DraggingRow006OntoTheEmptyRow010MovesTheVoiceToProgram9)
{
    PC popup;
    popup.setProgramChangeList(PC::Normal, voices({{5, 2, "Moved"}, {1, 0, "Stays"}}));
    popup.initialize();
    showPopup(popup);
    QSignalSpy changed(&popup, &PC::changeMapping);
    EXPECT_TRUE(dragRow(popup, 5, 9));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][1].toInt(), 9);
    EXPECT_EQ(changed[0][2].toInt(), 5);
    EXPECT_EQ(popup.getProgramChangeList(), voices({{1, 0, "Stays"}, {9, 2, "Moved"}}));
    EXPECT_EQ(popup.getProgramChangeList(PC::Normal), popup.getProgramChangeList()) << "the bank's list follows";
    EXPECT_TRUE(popup.row(9)->isSelected());
    EXPECT_FALSE(popup.row(5)->isSelected());
    EXPECT_EQ(popup.getSelectionRow(), -1);
    EXPECT_EQ(popup.pasteBeforeRow(), nullptr);
}

TEST(MappingPopups, SwitchingBanksAndBackKeepsEachBanksRowsAndMarks)
{
    PC popup;
    popup.setProgramChangeList(PC::Normal, voices({{0, 0, "N0"}, {1, 1, "N1"}}));
    popup.setProgramChangeList(PC::Drum, voices({{0, 2, "Kit"}}));
    popup.initialize();
    popup.row(1)->setModifiedStyleSheet();
    const QString marked = popup.row(1)->styleSheet();
    popup.bankSelectMSBComboBox()->setCurrentIndex(1);
    EXPECT_EQ(popup.getProgramChangeList(), voices({{0, 2, "Kit"}}));
    EXPECT_EQ(popup.currentType(), PC::Drum);
    popup.bankSelectMSBComboBox()->setCurrentIndex(0);
    EXPECT_EQ(popup.getProgramChangeList(), voices({{0, 0, "N0"}, {1, 1, "N1"}}));
    EXPECT_EQ(popup.row(1)->styleSheet(), marked);
    EXPECT_NE(popup.row(0)->styleSheet(), marked);
}

TEST(MappingPopups, ClosingStoresTheShownBankAndAnnouncesIt)
{
    PC popup;
    popup.setProgramChangeList(PC::Normal, voices({{0, 0, "N0"}}));
    popup.setProgramChangeList(PC::Drum, voices({{4, 1, "Kit"}}));
    popup.initialize();
    popup.bankSelectMSBComboBox()->setCurrentIndex(1);
    showPopup(popup);
    QSignalSpy closing(&popup, &PC::closingPopup);
    EXPECT_TRUE(dragRow(popup, 4, 6));
    popup.onClosingPopup();
    EXPECT_EQ(closing.size(), 1);
    EXPECT_EQ(popup.getProgramChangeList(PC::Drum), voices({{6, 1, "Kit"}}));
    EXPECT_EQ(popup.getProgramChangeList(PC::Normal), voices({{0, 0, "N0"}}));
}

TEST(MappingPopups, ADragOfThePopupsFormatFromElsewhereHasNoEffect)
{
    PC popup;
    popup.setProgramChangeList(PC::Normal, voices({{0, 0, "N0"}}));
    popup.initialize();
    showPopup(popup);
    QSignalSpy changed(&popup, &PC::changeMapping);
    QMimeData data;
    data.setData(Agent::mimeTypeInnerProgramChange(), QByteArray("x"));
    popup.row(0)->setSelected(true);
    const QPoint at = rowCentre(popup, 3);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &drop);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(popup.getProgramChangeList(), voices({{0, 0, "N0"}}));

    QMimeData other;
    other.setText("words");
    QDragEnterEvent foreign(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &foreign);
    EXPECT_FALSE(foreign.isAccepted()) << "another format is refused";
}

TEST(MappingPopups, ARowPressedAndMovedPastTheDragDistanceStartsADrag)
{
    PC popup;
    popup.setProgramChangeList(PC::Normal, voices({{0, 0, "N0"}}));
    popup.initialize();
    QSignalSpy started(popup.programChangeListItem(0), &ProgramChangeListItem::mouseStartDrag);
    MappingPopup::setDragRunner([](QDrag &, MappingPopup &) { return Qt::IgnoreAction; });
    const QPointF from(10, 10), to(10 + Agent::startDragDistance(), 10);
    QMouseEvent press(QEvent::MouseButtonPress, from, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup.row(0), &press);
    QMouseEvent near(QEvent::MouseMove, from + QPointF(1, 0), from, from, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(popup.row(0), &near);
    EXPECT_EQ(started.size(), Agent::startDragDistance() > 1 ? 0 : 1);
    QMouseEvent far(QEvent::MouseMove, to, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup.row(0), &far);
    QApplication::sendEvent(popup.row(0), &far);
    EXPECT_EQ(started.size(), 1) << "one drag per press";
    MappingPopup::setDragRunner(nullptr);
    EXPECT_EQ(popup.pressedRow(), popup.row(0));
}

class BankPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        popup.setCurrentPackLSB(1);
        popup.setBankSelectLSBList(filled);
        popup.initialize();
        showPopup(popup);
    }
    const BS::List filled{{0, 0, "Zero"}, {1, 1, "One"}, {2, 2, "Two"}};
    BS popup;
};

TEST_F(BankPopup, OnlyTheCurrentPacksRowIsEnabled)
{
    EXPECT_FALSE(popup.row(0)->isEnabled());
    EXPECT_TRUE(popup.row(1)->isEnabled());
    EXPECT_FALSE(popup.row(2)->isEnabled());
    EXPECT_TRUE(popup.row(0)->styleSheet().contains("rgb( 210, 210, 210 )"));
    EXPECT_FALSE(popup.row(1)->styleSheet().contains("rgb( 210, 210, 210 )"));
    EXPECT_EQ(popup.informativeLabel()->text(),
              "*Changing the Bank Select LSB will have an effect on the Voices for Bank Select MSB 62 and 63.");
}

TEST_F(BankPopup, TheCurrentPackMovesToAnEmptyRow)
{
    QSignalSpy changed(&popup, &BS::changeMapping);
    EXPECT_TRUE(dragRow(popup, 1, 5));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 5);
    EXPECT_EQ(changed[0][1].toInt(), 1);
    EXPECT_FALSE(popup.row(1)->isOccupied());
    EXPECT_EQ(popup.getList(), BS::List({{0, 0, "Zero"}, {1, 5, "One"}, {2, 2, "Two"}}));
    EXPECT_EQ(popup.getBankSelectLSBList(), popup.getList());
}

TEST_F(BankPopup, ADropOntoAnOccupiedRowIsRefused)
{
    QSignalSpy changed(&popup, &BS::changeMapping);
    EXPECT_FALSE(dragRow(popup, 1, 2)) << "the enter over a pack is not accepted";
    EXPECT_FALSE(dragRow(popup, 1, 1)) << "nor over its own row";
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(popup.getList(), filled);
}

TEST_F(BankPopup, MovingThereAndBackReadsBackWhatWasFilled)
{
    ASSERT_TRUE(dragRow(popup, 1, 7));
    ASSERT_TRUE(dragRow(popup, 7, 1));
    QSignalSpy closing(&popup, &BS::closingPopup);
    popup.onClosingPopup();
    EXPECT_EQ(closing.size(), 1);
    EXPECT_EQ(popup.getBankSelectLSBList(), filled);
}

TEST_F(BankPopup, APackWithoutANameIsLeftOut)
{
    popup.setBankSelectLSBList({{0, 0, ""}, {1, 1, "One"}});
    popup.initialize();
    EXPECT_EQ(popup.getList(), BS::List({{1, 1, "One"}}));
}

TEST_F(BankPopup, RowsOfAnEarlierOpeningAreEnabledAgain)
{
    popup.setCurrentPackLSB(0);
    popup.setBankSelectLSBList({{0, 0, "Zero"}});
    popup.initialize();
    EXPECT_TRUE(popup.row(0)->isEnabled());
    EXPECT_TRUE(popup.row(2)->isEnabled()) << "row 2 holds no pack now";
}

} // namespace

namespace {

// Every row's number is shown whole in its own font, and the name lies after
// it within the row.
void expectNumbersFit(QWidget &popup, int rows, const std::function<MappingListItem *(int)> &row,
                      int leastPointSize)
{
    for (int i = 0; i < rows; ++i) {
        MappingListItem &item = *row(i);
        auto *number = item.findChild<QLabel *>("number");
        auto *name = item.findChild<QLabel *>("text");
        ASSERT_TRUE(number && name);
        SCOPED_TRACE(number->text().toStdString());
        ASSERT_GE(number->font().pointSize(), leastPointSize) << "the font of the case is the label's";
        const QFontMetrics metrics(number->font());
        EXPECT_GE(number->contentsRect().width(), metrics.horizontalAdvance(number->text()))
            << "the number fits its label";
        EXPECT_GE(number->x(), 0);
        EXPECT_GE(name->x(), number->x() + number->width()) << "the name starts after the number";
        EXPECT_LE(name->x() + name->width(), MappingListItem::_width_) << "and ends with the row";
        EXPECT_GT(name->width(), 60) << "room is left for the name";
        if (!name->text().isEmpty()) {
            EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width()) << "the name is elided";
        }
    }
    (void)popup;
}

} // namespace

TEST(MappingPopups, RowNumbersFitForTheStyleFontAndAWiderOne)
{
    // The style's font (Helvetica 12 points, whatever the machine falls back
    // to), then a wider one given to the numbers alone.
    const QString base = loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss"));
    const struct {
        const char *what;
        QString sheet;
        int leastPointSize;
    } cases[] = {
        {"the style's font", base, 12},
        {"a wider font", base + QStringLiteral("QLabel#number { font-family: \"DejaVu Sans\"; font-size: 17pt; "
                                               "font-weight: bold; }"),
         17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qApp->setStyleSheet(c.sheet);
        {
            PC program;
            program.setProgramChangeList(
                PC::Normal, voices({{0, 0, "A voice with a name far longer than its row holds"}, {127, 1, "Last"}}));
            program.initialize();
            showPopup(program);
            expectNumbersFit(program, 128, [&](int i) { return program.row(i); }, c.leastPointSize);
        }
        {
            BS bank;
            bank.setBankSelectLSBList({{0, 0, "Bank zero"}, {1, 127, "Bank with a very long name indeed"}});
            bank.initialize();
            showPopup(bank);
            expectNumbersFit(bank, 128, [&](int i) { return bank.row(i); }, c.leastPointSize);
        }
    }
    qApp->setStyleSheet(QString());
}
