// The shared boxes, the progress dialog and the pack's, a content's and a
// wave's property dialogs show their texts whole,
// in the base style and with every font at 15 pt, with "Helvetica" drawn in
// each family the tests try it as.
#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/support/EveryFontAt.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/TextFit.h"
#include "model-specs/ModelSpec.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

std::string lines(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

class DialogFonts : public ::testing::Test {
protected:
    DialogFonts()
    {
        qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
        parent.setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
        parent.resize(300, 200);
        parent.show();
        parent.activateWindow();
    }
    ~DialogFonts() override { qApp->setStyleSheet(QString()); }

    // The faults of the modal box `open` shows, measured once it shows;
    // the box is then closed with Escape's answer.
    QStringList faultsOfBox(const std::function<void()> &open, int points)
    {
        QStringList faults;
        bool measured = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (measured || !box || !box->isVisible())
                return;
            measured = true;
            watch.stop();
            GuiTest::spin(30);
            faults << GuiTest::textsCut(*box);
            if (points != 0)
                faults << GuiTest::textsNotAt(*box, points);
            box->reject();
        });
        watch.start();
        open();
        watch.stop();
        if (!measured)
            faults << QStringLiteral("the box did not show");
        return faults;
    }

    QWidget parent;
};

} // namespace

TEST_F(DialogFonts, EveryBoxShowsItsTextsWholeInEitherFont)
{
    if (!GuiTest::underEachHelvetica())
        return;
    struct Box {
        const char *name;
        std::function<void(ProgressDisplay &, QWidget &)> open;
    };
    const std::vector<Box> boxes{
        {"Delete Pack", [](ProgressDisplay &d, QWidget &p) { d.openDeleteMessage(p, "Delete Pack", "Delete \"Keep\" ?", QString()); }},
        {"Paste", [](ProgressDisplay &d, QWidget &p) { d.openPasteMessage(p, "Paste Element", "Paste the element?", QString()); }},
        {"Confirmation", [](ProgressDisplay &d, QWidget &p) {
             d.openMessageDialog(p, "Confirmation", "Install as a full package?",
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
                                 QMessageBox::NoIcon);
         }},
        {"LSB will be converted.", [](ProgressDisplay &d, QWidget &p) {
             d.openMessageDialog(p, "Import Content", "LSB will be converted.", QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel, QMessageBox::NoIcon);
         }},
        {"Voice settings have changed", [](ProgressDisplay &d, QWidget &p) {
             d.openMessageDialog(p, "Voice Editor", "Voice settings have changed. Do you want to save them?",
                                 QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save, QMessageBox::NoIcon);
         }},
    };
    for (const int points : {0, 15}) {
        SCOPED_TRACE(points == 0 ? "base style" : "15 pt");
        std::unique_ptr<GuiTest::EveryFontAt> larger;
        if (points != 0)
            larger = std::make_unique<GuiTest::EveryFontAt>(points);
        for (const Box &box : boxes) {
            SCOPED_TRACE(box.name);
            ProgressDisplay display(nullptr);
            const QStringList faults = faultsOfBox([&] { box.open(display, parent); }, points);
            EXPECT_TRUE(faults.isEmpty()) << box.name << ":\n" << lines(faults);
        }
        // The property dialogs as the pack manager and the wave chooser open
        // them, the name filled in; a content's icon list holds a model
        // name for each instrument the user has, here every model's.
        QStringList models;
        for (const Instrument::ModelSpec::SPEC *spec : Instrument::ModelSpec::specs())
            models << QString::fromStdString(spec->name());
        struct Property {
            const char *title;
            PackPropertyDialog::PackPropertyDialogType type;
            QString name;
        };
        for (const Property &each : {Property{"Pack Property", PackPropertyDialog::Pack, QStringLiteral("Keep")},
                                     Property{"Content Property", PackPropertyDialog::Content, QStringLiteral("Lead Voice")},
                                     Property{"Wave Property", PackPropertyDialog::Wave, QStringLiteral("Wave 1")}}) {
            SCOPED_TRACE(each.title);
            PackPropertyDialog property(each.type, each.type == PackPropertyDialog::Content ? models : QStringList(),
                                        &parent);
            property.setWindowTitle(QString::fromLatin1(each.title));
            property.setName(each.name);
            property.show();
            ASSERT_TRUE(GuiTest::spinUntil([&] { return property.isVisible(); }));
            GuiTest::spin(30);
            const QStringList cut = GuiTest::textsCut(property);
            EXPECT_TRUE(cut.isEmpty()) << each.title << ":\n" << lines(cut);
            if (points != 0) {
                EXPECT_TRUE(GuiTest::textsNotAt(property, points).isEmpty())
                    << each.title << ":\n" << lines(GuiTest::textsNotAt(property, points));
            }
            property.reject();
        }
    }
}

// The progress dialog, with and without its Cancel, its label and the
// running install text under it whole.
TEST_F(DialogFonts, TheProgressDialogShowsItsTextsWholeInEitherFont)
{
    if (!GuiTest::underEachHelvetica())
        return;
    for (const int points : {0, 15}) {
        SCOPED_TRACE(points == 0 ? "base style" : "15 pt");
        std::unique_ptr<GuiTest::EveryFontAt> larger;
        if (points != 0)
            larger = std::make_unique<GuiTest::EveryFontAt>(points);
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(cancel ? "with Cancel" : "without Cancel");
            ProgressDisplay display(nullptr);
            display.setMinimumDisplayTime(0);
            if (cancel)
                display.openProgressDialog(parent, "Importing the instrument's information...", "Cancel", 0, 100, 0);
            else
                display.openProgressDialog(parent, "Searching instruments...", 0);
            display.setInformativeTextProgressDialog(ProgressDisplay::installText(75, 3725));
            ProgressDialog *dialog = display.getProgressDialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(GuiTest::spinUntil([&] { return dialog->isVisible(); }));
            GuiTest::spin(30);
            EXPECT_EQ(dialog->getCancelPushButton() != nullptr, cancel);
            const QStringList cut = GuiTest::textsCut(*dialog);
            EXPECT_TRUE(cut.isEmpty()) << lines(cut);
            if (points != 0) {
                EXPECT_TRUE(GuiTest::textsNotAt(*dialog, points).isEmpty())
                    << lines(GuiTest::textsNotAt(*dialog, points));
            }
            display.closeProgressDialog();
        }
    }
}
