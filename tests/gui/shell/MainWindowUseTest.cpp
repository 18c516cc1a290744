// The main window as a user meets it, set up as the program's start-up sets
// it up (base style sheet on the application, facade on the profile): pack
// tiles drawn with their names, a pack made, filled and saved for an Arvena
// by mouse clicks at the widgets' places, the install page's tool bar, the
// add and edit marks and the first size. Pictures of the window are kept
// under "screenshots" beside the tests.

#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/AsMain.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/EveryFontAt.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/Screenshot.h"
#include "gui/support/WindowClicks.h"
#include "gui/support/TextFit.h"
#include "gui/support/ScreenAudit.h"

#include "console/Wav.h"

#include "application/facade/Facade.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using GuiTest::MessageAnswers;

std::string text(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class MainWindowUse : public GuiTest::MainWindowFixture {
protected:
    void openWindow()
    {
        facade = GuiTest::startConsoleFacade(home, profile);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        GuiTest::spin(0);
    }

    PackManager &packManager() const { return *window->form().packManager; }
    Ui::PackManager &form() const { return packManager().form(); }
    FlowList &packList() const { return *form().packList; }
    PackListItem *tile(int row) const { return packManager().packListSelector().getPackListItem(row); }

    // A short WAV file in the home folder, "Kick.wav"; its path.
    QString kickWav() const
    {
        const QString wav = home.filePath("Kick.wav");
        QFile file(wav);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(3000));
        return wav;
    }

    // Clicks the middle of `target` where the window shows it.
    void clickAt(QWidget &target) { GuiTest::clickAt(*window, target); }

    // Clicks `button`, then the entry `text` of the menu it opens; whether the
    // entry was there, enabled, and clicked.
    bool chooseFromMenu(MenuButton &button, const QString &text)
    {
        bool chosen = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QMenu &menu = button.menu();
            if (!menu.isVisible())
                return;
            watch.stop();
            for (QAction *action : menu.actions())
                if (action->text() == text && action->isEnabled()) {
                    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
                    chosen = true;
                    break;
                }
            if (menu.isVisible())
                menu.close();
        });
        watch.start();
        clickAt(button);
        watch.stop();
        return chosen;
    }

    // Every row of the pack list has a place on screen and shows its tile with
    // the picture and the name, in order.
    void expectTilesDrawn(const QStringList &names)
    {
        ASSERT_EQ(packList().count(), names.size());
        const QRect viewport = packList().viewport()->rect();
        for (int row = 0; row < names.size(); ++row) {
            SCOPED_TRACE(names[row].toStdString());
            const QRect place = packList().visualItemRect(packList().item(row));
            EXPECT_FALSE(place.isEmpty()) << "the row has no place";
            EXPECT_TRUE(viewport.contains(place)) << "the row lies inside the list";
            PackListItem *shown = tile(row);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible()) << "the tile shows";
            EXPECT_EQ(shown->geometry(), place) << "the tile fills its row";
            EXPECT_GE(place.width(), shown->minimumWidth());
            auto *name = shown->findChild<QLabel *>("text");
            auto *picture = shown->findChild<QLabel *>("image");
            ASSERT_TRUE(name && picture);
            EXPECT_TRUE(name->isVisible() && picture->isVisible());
            EXPECT_EQ(name->text(), names[row]);
            EXPECT_TRUE(shown->rect().contains(name->geometry().translated(name->parentWidget()->pos())))
                << "the name lies inside the tile";
            EXPECT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull()) << "the tile has a picture";
        }
    }

    void picture(const QString &name) const { GuiTest::saveScreenshot(*window, name); }

};

TEST_F(MainWindowUse, PacksTheConsoleMadeAreDrawnAsTilesAndCreatePackAddsOne)
{
    GuiTest::runConsoleBatch(home, profile, "root-new-pack Demo\nroot-new-pack Second\nexit\n", 120000);
    openWindow();
    expectTilesDrawn({"Demo", "Second"});
    picture("my-packs-two-packs");

    // A click on the second tile's name opens that pack.
    clickAt(*tile(1)->findChild<QLabel *>("text"));
    EXPECT_EQ(packList().currentRow(), 1);
    EXPECT_EQ(form().selectedPackName->text(), "Second");

    ASSERT_TRUE(chooseFromMenu(*form().packAddButton, "Create Pack"));
    GuiTest::spin(0);
    // The library lists its packs by name.
    expectTilesDrawn({"Demo", "Pack 001", "Second"});
    EXPECT_EQ(packList().currentRow(), 1);
    EXPECT_EQ(form().selectedPackName->text(), "Pack 001");
}

TEST_F(MainWindowUse, APackMadeByClicksIsSavedForAnArvena)
{
    arvena();
    openWindow();
    ASSERT_EQ(packList().count(), 0);

    ASSERT_TRUE(chooseFromMenu(*form().packAddButton, "Create Pack"));
    GuiTest::spin(0);
    expectTilesDrawn({"Pack 001"});

    const QString wav = kickWav();
    std::vector<UserAnswers::FileQuestion> questions;
    QStringList answer{wav};
    UserAnswers::setFileAnswer([&](const UserAnswers::FileQuestion &question) {
        questions.push_back(question);
        return answer;
    });
    MessageAnswers boxes({QMessageBox::Ok});
    ASSERT_TRUE(chooseFromMenu(*form().contentsAddButton, "Import Content"));
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 1; }, 20000));
    EXPECT_EQ(packManager().contentsListSelector().getListItemName(0), "Kick");

    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    clickAt(*packManager().installTargetListSelector().getInstallTargetNavigationItem(0)->button());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
    EXPECT_EQ(form().packToolBar_Stack->currentWidget(), static_cast<QWidget *>(form().packToolBar_InstallPage));
    GuiTest::spin(0);
    expectTilesDrawn({"Pack 001"});

    auto *checks = tile(0)->findChild<QStackedWidget *>("checkButtonStack");
    ASSERT_NE(checks, nullptr);
    ASSERT_TRUE(checks->isVisible()) << "the tile offers its check button on the Arvena's page";
    auto *check = checks->currentWidget()->findChild<QPushButton *>();
    ASSERT_NE(check, nullptr);
    clickAt(*check);
    EXPECT_EQ(checks->currentWidget()->objectName(), "checkButtonPage_All") << "the pack is ticked whole";
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().saveInstallDataButton->isEnabled(); }, 20000))
        << form().saveInstallDataButton->toolTip().toStdString();

    // The tool bar holds its gauge and buttons whole: each lies inside the
    // bar, at least as large as it asks, and nothing cuts any part of it off.
    GuiTest::spin(0);
    QWidget &bar = *form().packToolBar;
    const QRect barRect = bar.rect();
    const auto inBar = [&](const QWidget &w) { return QRect(w.mapTo(&bar, QPoint(0, 0)), w.size()); };
    const auto expectWhole = [&](QWidget &w) {
        SCOPED_TRACE(w.objectName().toStdString());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(barRect.contains(inBar(w))) << text(inBar(w)) << " in the tool bar " << text(barRect);
        EXPECT_EQ(w.visibleRegion(), QRegion(w.rect())) << "shown " << text(w.visibleRegion().boundingRect())
                                                         << " of " << text(w.rect());
    };
    for (QPushButton *button : {form().saveInstallDataButton, form().sendInstallDataButton}) {
        expectWhole(*button);
        EXPECT_GE(button->height(), button->sizeHint().height());
        EXPECT_GE(button->width(), button->sizeHint().width());
    }
    QWidget &gauge = *form().horizontalWidget;
    expectWhole(gauge);
    for (QLabel *part : {form().unusableAreaSizeLabel, form().previousInstalledSizeLabel,
                         form().futureInstalledSizeLabel, form().freeSizeLabel}) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_EQ(part->height(), 12);
        EXPECT_GE(gauge.height(), part->y() + part->height()) << "the gauge holds its bars whole";
    }
    EXPECT_GT(form().freeSizeLabel->width() + form().futureInstalledSizeLabel->width(), 100) << "the gauge is drawn";
    expectWhole(*form().installSizeType);
    EXPECT_GE(form().installSizeType->height(), form().installSizeType->sizeHint().height());
    picture("install-page");

    const QString out = home.filePath("out/Arvena.ppi");
    QDir().mkpath(home.filePath("out"));
    answer = QStringList{out};
    MessageAnswers yes({QMessageBox::Yes});
    clickAt(*form().saveInstallDataButton);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[1].save);
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the install file was written";
    EXPECT_EQ(saved.read(4), QByteArray("XPIH"));
    EXPECT_EQ(int(packManager().getProcessType()), 53);
}

// The tool bars' add and edit marks: dark pixels wholly inside the button's
// face, a plus sign (dark through the middle both ways) and three dots (three
// separate dark runs along the middle row).
TEST_F(MainWindowUse, AddAndEditMarksAreToldApartAndFitTheirButtons)
{
    openWindow();
    const auto dark = [](const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 150; };
    for (MenuButton *add : {form().packAddButton, form().contentsAddButton, form().installTargetAddButton}) {
        SCOPED_TRACE(add->objectName().toStdString());
        const QImage image = add->grab().toImage();
        const QRect face = image.rect().adjusted(2, 2, -2, -2);
        QRect mark;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (dark(image, x, y) && face.contains(x, y))
                    mark |= QRect(x, y, 1, 1);
        ASSERT_FALSE(mark.isEmpty()) << "a mark is drawn";
        EXPECT_GE(mark.width(), 8);
        EXPECT_GE(mark.height(), 8);
        const QPoint middle = mark.center();
        int across = 0, down = 0;
        for (int x = mark.left(); x <= mark.right(); ++x)
            across += dark(image, x, middle.y());
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            down += dark(image, middle.x(), y);
        EXPECT_GE(across, mark.width() - 2) << "the plus has its bar";
        EXPECT_GE(down, mark.height() - 2) << "and its stem";
        EXPECT_FALSE(dark(image, mark.left(), mark.top())) << "a plus, not a filled square";
    }
    for (MenuButton *edit : {form().packEditButton, form().contentsEditButton, form().installTargetEditButton}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const QImage image = edit->grab().toImage();
        const int y = image.height() / 2;
        int runs = 0;
        bool inRun = false;
        for (int x = 2; x < image.width() - 2; ++x) {
            const bool d = dark(image, x, y);
            runs += d && !inRun;
            inRun = d;
        }
        EXPECT_EQ(runs, 3) << "three dots";
    }
}

TEST_F(MainWindowUse, AFreshProfileOpensAt990x740UnlessAMinimumForcesMore)
{
    openWindow();
    const QSize wanted(990, 740);
    const QSize least = window->minimumSizeHint();
    if (least.width() <= wanted.width() && least.height() <= wanted.height()) {
        EXPECT_EQ(window->size(), wanted);
        return;
    }
    // The pack tool bar's install page (the model name area, the size area
    // with its combo box, and the Save and Send buttons side by side) is the
    // widest thing of the window: every other part keeps its own width, so
    // the window is exactly as much wider than 990 as that page asks.
    const QWidget &page = *form().packToolBar_InstallPage;
    const int rest = window->width() - form().packToolBar_Stack->width();
    EXPECT_EQ(window->size(), QSize(std::max(wanted.width(), least.width()), wanted.height()))
        << "the install page of the pack tool bar asks for " << page.minimumSizeHint().width() << " pixels";
    EXPECT_EQ(least.width(), rest + page.minimumSizeHint().width())
        << "the minimum that forces the width is the install page's (" << page.minimumSizeHint().width()
        << " pixels: model name " << form().installTitleArea->minimumSizeHint().width() << ", size area "
        << form().packToolBar_InstallPage_SizeArea->minimumSizeHint().width() << ", buttons "
        << form().packToolBar_InstallPage_Layout_RightSide->minimumSizeHint().width() << ")";
}

} // namespace

namespace {

// Runs `act` (which may open a modal menu or dialog) while `answer` is tried
// every few milliseconds until it returns true; whether it did.
bool whileModal(const std::function<void()> &act, const std::function<bool()> &answer)
{
    bool answered = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!answered && answer()) {
            answered = true;
            watch.stop();
        }
    });
    watch.start();
    act();
    watch.stop();
    return answered;
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    QString name = focus->objectName();
    for (QWidget *up = focus->parentWidget(); up && name == "button"; up = up->parentWidget())
        if (qobject_cast<GlobalNavigationItem *>(up))
            name = up->objectName() + "." + name;
    return name;
}

} // namespace

// The whole road by keys alone (QTest key clicks, no mouse): three packs and
// an Arvena. Focus starts on My Packs; Tab walks every enabled button and
// list of the screen once, in reading order (the navigation pane, then the
// packs and contents, each row left to right), Shift+Tab the same way back;
// the "+" menu makes a pack, arrows open another, the Arvena opens, Space
// ticks a pack and Save as Pack Install File writes the file; Escape closes
// Device Setting and "User Waves".
TEST_F(MainWindowUse, EveryRoadWorksByKeysAlone)
{
    arvena();
    const QString wav = kickWav();
    GuiTest::runConsoleBatch(home, profile,
                             "root-new-pack Demo\npack-open Demo\npack-import-item " + wav.toUtf8() +
                                 "\nroot-new-pack Second\nroot-new-pack Third\nexit\n",
                             120000);
    openWindow();
    window->activateWindow();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), form().myPackButton->button()) << focusName().toStdString();
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *arvenaRow = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        GuiTest::spin(0);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, m);
    };
    const auto tabTo = [&](QWidget *target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            key(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };

    // One round of Tabs: the stops in reading order, the enabled ones.
    const QList<QWidget *> reading{form().myPackButton->button(),
                                   form().installTargetAddButton,
                                   form().installTargetEditButton,
                                   arvenaRow->rightButton(),
                                   form().packAddButton,
                                   form().packEditButton,
                                   form().settingButton,
                                   form().informationButton,
                                   form().packList,
                                   form().contentsAddButton,
                                   form().contentsEditButton,
                                   form().contentsList};
    QList<QWidget *> expected;
    for (QWidget *w : reading)
        if (w->isEnabled() && w->isVisible())
            expected.append(w);
    ASSERT_GE(expected.size(), 8) << "the screen offers its buttons and lists";
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (int i = 1; i < expected.size(); ++i) {
        key(Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
        QWidget *now = visited.back();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->isVisible()) << focusName().toStdString();
        EXPECT_FALSE(now->visibleRegion().isEmpty()) << focusName().toStdString() << " shows";
    }
    EXPECT_EQ(visited, expected);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected.front()) << "the round closes: " << focusName().toStdString();
    QList<QWidget *> back;
    for (int i = 0; i < expected.size(); ++i) {
        key(Qt::Key_Backtab);
        back.prepend(QApplication::focusWidget());
    }
    EXPECT_EQ(back, expected) << "Shift+Tab walks the same stops backwards";

    // Space on "+" opens its menu; Down to "Create Pack", Enter.
    ASSERT_TRUE(tabTo(form().packAddButton));
    const bool created = whileModal([&] { key(Qt::Key_Space); }, [&] {
        QMenu &menu = form().packAddButton->menu();
        if (!menu.isVisible())
            return false;
        for (int i = 0; i < menu.actions().size() && (!menu.activeAction() || menu.activeAction()->text() != "Create Pack");
             ++i)
            QTest::keyClick(&menu, Qt::Key_Down);
        if (!menu.activeAction() || menu.activeAction()->text() != "Create Pack")
            return false;
        QTest::keyClick(&menu, Qt::Key_Return);
        return true;
    });
    ASSERT_TRUE(created) << "the menu offered Create Pack";
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packList().count() == 4; }));
    EXPECT_EQ(form().selectedPackName->text(), "Pack 001");

    // Arrows in the pack list open the pack they move to.
    ASSERT_TRUE(tabTo(form().packList));
    const int opened = packList().currentRow();
    key(Qt::Key_Home);
    EXPECT_EQ(packList().currentRow(), 0);
    EXPECT_EQ(form().selectedPackName->text(), "Demo");
    key(Qt::Key_Right);
    EXPECT_EQ(packList().currentRow(), 1);
    EXPECT_EQ(form().selectedPackName->text(), "Pack 001");
    key(Qt::Key_End);
    EXPECT_EQ(form().selectedPackName->text(), "Third");
    EXPECT_NE(opened, packList().currentRow());

    // Device Setting opens on Space, takes the keys, and Escape closes it.
    ASSERT_TRUE(tabTo(form().settingButton));
    key(Qt::Key_Space);
    DeviceSetting *setting = window->form().deviceSetting;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return setting->isOpen() && setting->isVisible(); }));
    EXPECT_TRUE(GuiTest::spinUntil([&] { return setting->isAncestorOf(QApplication::focusWidget()); }))
        << "the popup takes the keys: " << focusName().toStdString();
    key(Qt::Key_Escape);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !setting->isOpen(); }));
    EXPECT_EQ(QApplication::focusWidget(), form().settingButton) << "the focus comes back";

    // "User Waves" opens from the Arvena's row and Escape closes it.
    ASSERT_TRUE(tabTo(arvenaRow->rightButton()));
    QPointer<QDialog> userWaves;
    QString title;
    const bool escaped = whileModal([&] { key(Qt::Key_Space); }, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        userWaves = dialog;
        title = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });
    ASSERT_TRUE(escaped) << "the dialog opened";
    EXPECT_EQ(title, "User Waves");
    EXPECT_TRUE(!userWaves || !userWaves->isVisible()) << "Escape closed it";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The navigation is one stop; Down opens the Arvena's page.
    ASSERT_TRUE(tabTo(form().myPackButton->button()));
    key(Qt::Key_Down);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
    EXPECT_EQ(form().packToolBar_Stack->currentWidget(), static_cast<QWidget *>(form().packToolBar_InstallPage));

    // Space in the pack list presses the current tile's check button.
    ASSERT_TRUE(tabTo(form().packList));
    key(Qt::Key_Home);
    auto *checks = tile(0)->findChild<QStackedWidget *>("checkButtonStack");
    ASSERT_TRUE(checks && checks->isVisible());
    key(Qt::Key_Space);
    EXPECT_EQ(checks->currentWidget()->objectName(), "checkButtonPage_All") << "the pack is ticked whole";
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().saveInstallDataButton->isEnabled(); }, 20000));

    // Save as Pack Install File by keys; the seam answers the chooser.
    ASSERT_TRUE(tabTo(form().saveInstallDataButton));
    GuiTest::spin(0);
    picture("keyboard-install-page-focus-on-save");
    const QString out = home.filePath("out/Keys.ppi");
    QDir().mkpath(home.filePath("out"));
    int asked = 0;
    UserAnswers::setFileAnswer([&](const UserAnswers::FileQuestion &) {
        ++asked;
        return QStringList{out};
    });
    MessageAnswers yes({QMessageBox::Yes});
    key(Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the install file was written";
    EXPECT_EQ(saved.read(4), QByteArray("XPIH"));
}

// Every named button of the main screen as the window draws it: disabled,
// its text or mark is lighter than enabled; focused, it shows the focus
// frame's blue, which it shows nowhere unfocused.
TEST_F(MainWindowUse, EachButtonIsDrawnApartWhenDisabledAndWhenFocused)
{
    arvena();
    GuiTest::runConsoleBatch(home, profile, "root-new-pack Demo\nexit\n", 120000);
    openWindow();
    window->activateWindow();
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *row = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    const struct {
        const char *name;
        QAbstractButton *button;
        bool installPage; // shown on the Arvena's page
        bool ink;         // carries its own text or mark
        QWidget *face = nullptr; // what draws it, when not the button alone
    } buttons[] = {
        {"My Packs", form().myPackButton->button(), false, true, form().myPackButton},
        {"installTargetAddButton", form().installTargetAddButton, false, true},
        {"installTargetEditButton", form().installTargetEditButton, false, true},
        {"user waves", row->rightButton(), false, false},
        {"packAddButton", form().packAddButton, false, true},
        {"packEditButton", form().packEditButton, false, true},
        {"settingButton", form().settingButton, false, true},
        {"informationButton", form().informationButton, false, true},
        {"contentsAddButton", form().contentsAddButton, false, true},
        {"contentsEditButton", form().contentsEditButton, false, true},
        {"saveInstallDataButton", form().saveInstallDataButton, true, true},
        {"sendInstallDataButton", form().sendInstallDataButton, true, true},
    };
    for (bool installPage : {false, true}) {
        if (installPage) {
            clickAt(*row->button());
            ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
        }
        for (const auto &b : buttons) {
            if (b.installPage != installPage)
                continue;
            SCOPED_TRACE(b.name);
            QAbstractButton &button = *b.button;
            ASSERT_TRUE(button.isVisible());
            const bool wasEnabled = button.isEnabled();
            button.setEnabled(true);
            form().packList->setFocus();
            GuiTest::spin(0);
            QWidget &face = b.face ? *b.face : button;
            const QImage plain = GuiTest::grabOf(face);
            button.setFocus(Qt::TabFocusReason);
            GuiTest::spin(0);
            ASSERT_TRUE(button.hasFocus());
            const QImage focused = GuiTest::grabOf(face);
            form().packList->setFocus();
            button.setEnabled(false);
            GuiTest::spin(0);
            const QImage disabled = GuiTest::grabOf(face);
            button.setEnabled(wasEnabled);
            GuiTest::spin(0);
            if (b.face) { // all its parts drawn enabled again
                EXPECT_EQ(GuiTest::differingPixels(plain, GuiTest::grabOf(face)), 0);
            }

            EXPECT_EQ(GuiTest::focusBluePixels(plain), 0);
            EXPECT_GE(GuiTest::focusBluePixels(focused), button.width() + button.height())
                << "the focus frame runs round the button";
            if (b.ink) {
                EXPECT_GE(GuiTest::darkestInk(disabled), GuiTest::darkestInk(plain) + 40)
                    << "disabled ink " << GuiTest::darkestInk(disabled) << ", enabled " << GuiTest::darkestInk(plain);
            }
            EXPECT_GT(GuiTest::differingPixels(plain, disabled), 0) << "disabled is drawn apart";
        }
    }
}

namespace {

// Faults found on one screen, one per line, for the test's message.
std::string faultText(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

} // namespace

// Every label and button text of the main screen (My Packs, an install
// target's page, Device Setting over them) shows whole by its font's metrics,
// or elided with the full text as a tool tip, and every picture mark spans at
// least half its button; on the install page no two widgets one layout
// places lie over each other (the size box beside the sizes); in the base
// style and again with every font made 15 pt, with "Helvetica" drawn in each
// family the tests try it as.
TEST_F(MainWindowUse, EveryTextAndMarkShowsWholeInEitherFont)
{
    if (!GuiTest::underEachHelvetica())
        return;
    arvena();
    GuiTest::runConsoleBatch(home, profile,
                             "root-new-pack Demo\npack-open Demo\npack-create-voice SynthBrassEnsembleLead\n"
                             "pack-create-drum Kit\nroot-new-pack Second\nexit\n",
                             120000);
    openWindow();
    window->activateWindow();
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    InstallTargetNavigationItem *row = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    packList().setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 2; }));
    for (const int points : {0, 15}) {
        SCOPED_TRACE(points == 0 ? "base style" : "15 pt");
        std::unique_ptr<GuiTest::EveryFontAt> larger;
        if (points != 0)
            larger = std::make_unique<GuiTest::EveryFontAt>(points);
        const auto reached = [&](QWidget &root, const char *where) {
            if (points != 0) {
                EXPECT_TRUE(GuiTest::textsNotAt(root, points).isEmpty())
                    << where << ": the pass reaches every text\n" << faultText(GuiTest::textsNotAt(root, points));
            }
        };
        clickAt(*form().myPackButton->button());
        ASSERT_TRUE(GuiTest::spinUntil([&] { return Agent::isMyPacksNow(); }));
        form().packList->setFocus();
        GuiTest::spin(50);
        EXPECT_TRUE(GuiTest::textsCut(*window).isEmpty()) << "My Packs:\n" << faultText(GuiTest::textsCut(*window));
        EXPECT_TRUE(GuiTest::marksSmall(*window).isEmpty()) << "My Packs:\n" << faultText(GuiTest::marksSmall(*window));
        EXPECT_TRUE(GuiTest::buttonsCovered(*window).isEmpty())
            << "My Packs:\n" << faultText(GuiTest::buttonsCovered(*window));
        reached(*window, "My Packs");
        clickAt(*form().settingButton);
        DeviceSetting *setting = window->form().deviceSetting;
        ASSERT_TRUE(GuiTest::spinUntil([&] { return setting->isOpen() && !setting->isTransiting(); }));
        GuiTest::spin(50);
        EXPECT_TRUE(GuiTest::textsCut(*setting).isEmpty()) << "Device Setting:\n" << faultText(GuiTest::textsCut(*setting));
        EXPECT_TRUE(GuiTest::marksSmall(*setting).isEmpty())
            << "Device Setting:\n" << faultText(GuiTest::marksSmall(*setting));
        reached(*setting, "Device Setting");
        if (points != 0)
            picture("my-packs-device-setting-15pt");
        QTest::keyClick(setting, Qt::Key_Escape);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !setting->isOpen() && !setting->isTransiting(); }));

        clickAt(*row->button());
        ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
        form().packList->setFocus();
        GuiTest::spin(50);
        EXPECT_TRUE(GuiTest::textsCut(*window).isEmpty()) << "install page:\n" << faultText(GuiTest::textsCut(*window));
        EXPECT_TRUE(GuiTest::marksSmall(*window).isEmpty())
            << "install page:\n" << faultText(GuiTest::marksSmall(*window));
        EXPECT_TRUE(GuiTest::buttonsCovered(*window).isEmpty())
            << "install page:\n" << faultText(GuiTest::buttonsCovered(*window));
        reached(*window, "install page");
        EXPECT_TRUE(GuiTest::geometryFaults(*window).isEmpty())
            << "install page:\n" << faultText(GuiTest::geometryFaults(*window));
        if (points != 0)
            picture("install-page-15pt");
    }
}

// The contents list shares its width among its columns, 150 px a cell the
// least: one pixel narrower than five whole cells, four cells take it all and
// a long name shows more of itself; at five cells each is 150 and the name is
// elided, its full text the row's tool tip.
TEST_F(MainWindowUse, ContentCellsShareTheListsWidthAndElideLongNames)
{
    const QString longName = QStringLiteral("SynthBrassEnsembleLead");
    GuiTest::runConsoleBatch(home, profile,
                             "root-new-pack Demo\npack-open Demo\npack-create-voice " + longName.toUtf8() +
                                 "\npack-create-voice Pad\nexit\n",
                             120000);
    openWindow();
    packList().setCurrentRow(0);
    FlowList &contents = *form().contentsList;
    ASSERT_TRUE(GuiTest::spinUntil([&] { return contents.count() == 2; }));
    ListItem *named = nullptr;
    for (int r = 0; r < contents.count(); ++r)
        if (ListItem *item = packManager().contentsListSelector().getListItem(r); item && item->text() == longName)
            named = item;
    ASSERT_NE(named, nullptr) << "the voice keeps its long name";
    auto *shown = named->findChild<QLabel *>("text");
    ASSERT_NE(shown, nullptr);
    const int beside = window->width() - contents.width();
    // The list lays each column out with a spacing on either side of its
    // cell.
    const int step = ListItem::_width_ + 2 * contents.spacing();
    // The fewest whole cells the window's least width allows.
    int cells = 2;
    while ((cells + 1) * step + beside < window->minimumWidth())
        ++cells;
    const auto showAt = [&](int listWidth) {
        window->resize(listWidth + beside, window->height());
        return GuiTest::spinUntil([&] { return contents.width() == listWidth && named->width() > 0; });
    };

    // Wide cells.
    const int edges = contents.width() - contents.contentsRect().width();
    const int wide = (cells + 1) * step - 1 + edges;
    ASSERT_TRUE(showAt(wide)) << contents.width() << " for " << wide;
    GuiTest::spin(20);
    const int inner = wide - edges;
    const int wideCell = FlowList::sharedCellWidth(inner, ListItem::_width_, contents.spacing());
    EXPECT_EQ(FlowList::sharedColumns(inner, ListItem::_width_, contents.spacing()), cells);
    EXPECT_GT(wideCell, ListItem::_width_);
    const int spare = inner - cells * (wideCell + 2 * contents.spacing());
    EXPECT_GE(spare, 0) << "the columns stay inside the list";
    EXPECT_LT(spare, cells) << "the columns take the whole width but for rounding";
    EXPECT_EQ(contents.horizontalScrollBar()->maximum(), 0) << "the list does not scroll sideways";
    for (int r = 0; r < contents.count(); ++r)
        EXPECT_EQ(packManager().contentsListSelector().getListItem(r)->width(), wideCell);
    EXPECT_EQ(shown->width(), wideCell - ListItem::_height_);
    EXPECT_GE(contents.visualItemRect(contents.item(0)).width(), wideCell) << "the list lays the rows out as wide";
    EXPECT_LE(contents.visualItemRect(contents.item(0)).width(), wideCell + 2 * contents.spacing());
    const QString wideText = shown->text();
    EXPECT_GE(wideText.size(), 12) << wideText.toStdString();
    EXPECT_TRUE(wideText == longName || (wideText.endsWith(QChar(0x2026)) && named->toolTip() == longName))
        << wideText.toStdString();
    picture("contents-wide-cells");

    // One pixel more: one more column, each cell the least.
    ASSERT_TRUE(showAt(wide + 1));
    GuiTest::spin(20);
    EXPECT_EQ(named->width(), ListItem::_width_);
    EXPECT_EQ(contents.horizontalScrollBar()->maximum(), 0) << "the list does not scroll sideways";
    const QString narrowText = shown->text();
    EXPECT_TRUE(narrowText.endsWith(QChar(0x2026))) << narrowText.toStdString();
    EXPECT_LT(narrowText.size(), wideText.size()) << "the wider cell shows more of the name";
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(narrowText), shown->width());
    EXPECT_EQ(named->toolTip(), longName) << "the full name is a hover away";
    EXPECT_TRUE(named->elidedText());
}

// A ticked content's tick hides the content's badge whole: no pixel of the
// badge shows beside it.
TEST_F(MainWindowUse, TheTickCoversTheBadgeWhole)
{
    arvena();
    GuiTest::runConsoleBatch(home, profile, "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\nexit\n",
                             120000);
    openWindow();
    ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
    clickAt(*packManager().installTargetListSelector().getInstallTargetNavigationItem(0)->button());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
    packList().setCurrentRow(0);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().contentsList->count() == 1; }));
    GuiTest::spin(20);
    ListItem *row = packManager().contentsListSelector().getListItem(0);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->getVisibleCheckImage());
    const QImage before = GuiTest::grabOf(*row);
    auto *checks = tile(0)->findChild<QStackedWidget *>("checkButtonStack");
    ASSERT_TRUE(checks && checks->isVisible());
    clickAt(*checks->currentWidget()->findChild<QPushButton *>());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return row->isSelected(); }, 20000));
    GuiTest::spin(20);
    const QImage after = GuiTest::grabOf(*row);
    ASSERT_TRUE(row->getVisibleCheckImage()) << "the ticked content shows its tick";
    const QRgb ground = before.pixel(ListItem::_height_ - 2, ListItem::_height_ - 2);
    int badge = 0;
    int showing = 0;
    for (int y = 0; y < ListItem::_height_; ++y)
        for (int x = 0; x < ListItem::_height_; ++x) {
            if (before.pixel(x, y) == ground)
                continue;
            ++badge;
            if (after.pixel(x, y) == before.pixel(x, y))
                ++showing;
        }
    EXPECT_GT(badge, 100) << "the badge was drawn";
    EXPECT_EQ(showing, 0) << "pixels of the badge beside the tick";
    picture("install-page-content-ticked");
}

// Create Pack and Save as Pack Install File run from a timer callback, every
// box and chooser answered at once by the seam, under the progress dialog's
// own minimum display time: each ends with its result, no dialog left and
// nothing running (each dialog freed once; a sanitizer build checks it).
TEST_F(MainWindowUse, CreatePackAndSaveRunFromATimerCallbackAnsweredAtOnce)
{
    arvena();
    const QString wav = kickWav();
    GuiTest::runConsoleBatch(home, profile,
                             "root-new-pack Demo\npack-open Demo\npack-import-item " + wav.toUtf8() + "\nexit\n",
                             120000);
    openWindow();
    // The program's own minimum display time (the tests' set-up takes 0).
    struct ProgramMinimum {
        const qint64 was = Screen::progressDisplay().minimumDisplayTime();
        ProgramMinimum() { Screen::progressDisplay().setMinimumDisplayTime(2000); }
        ~ProgramMinimum() { Screen::progressDisplay().setMinimumDisplayTime(was); }
    } minimum;
    MessageAnswers yes({QMessageBox::Yes});
    const auto fromTimer = [](const std::function<void()> &act) {
        bool done = false;
        QTimer::singleShot(0, [&] {
            act();
            done = true;
        });
        return GuiTest::spinUntil([&] { return done; }, 30000);
    };

    ASSERT_TRUE(fromTimer([&] { packManager().onCreatePackTriggered(); }));
    EXPECT_TRUE(GuiTest::spinUntil([&] { return packList().count() == 2; }));
    EXPECT_EQ(Screen::progressDisplay().getProgressDialog(), nullptr);
    EXPECT_EQ(int(packManager().getProcessType()), 53);

    clickAt(*packManager().installTargetListSelector().getInstallTargetNavigationItem(0)->button());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == "ARV-1"; }));
    packList().setCurrentRow(0);
    auto *checks = tile(0)->findChild<QStackedWidget *>("checkButtonStack");
    ASSERT_TRUE(checks && checks->isVisible());
    clickAt(*checks->currentWidget()->findChild<QPushButton *>());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return form().saveInstallDataButton->isEnabled(); }, 20000));

    const QString out = home.filePath("out/Timer.ppi");
    QDir().mkpath(home.filePath("out"));
    UserAnswers::setFileAnswer([&](const UserAnswers::FileQuestion &) { return QStringList{out}; });
    ASSERT_TRUE(fromTimer([&] { packManager().on_saveInstallDataButton_clicked(); }));
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the install file was written";
    EXPECT_EQ(saved.read(4), QByteArray("XPIH"));
    EXPECT_EQ(Screen::progressDisplay().getProgressDialog(), nullptr);
    EXPECT_EQ(int(packManager().getProcessType()), 53);
}
