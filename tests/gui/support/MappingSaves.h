#pragma once
// The two mapping popups of the pack manager as a save through them is
// made and judged: the numbers the library's models show, the first pack's
// bank-select LSB moved in its popup, two normal voices' program numbers
// swapped in theirs, and the main window a run that saves opens as `main`
// does, on its first pack.

#include "gui/support/AsMain.h"
#include "gui/support/ChildCase.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/PopupDrag.h"

#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/shell/MainWindow.h"

#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/pack-manager/PackManager.h"

#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace GuiTest {

// The numbers the library's models show: each pack's LSB, and the bank
// select and program number of every item of the first pack.
inline QStringList numbersShown(Application::Facade &facade)
{
    using Pack = Application::DataModelPack;
    Application::DataModelRoot &root = *facade.data.model.root;
    Pack &pack = *facade.data.model.pack;
    QStringList shown;
    for (std::size_t row = 0; row < root.size(); ++row)
        shown << QStringLiteral("pack %1 lsb %2").arg(root.query(row).name).arg(root.query(row).lsb);
    if (root.size() == 0)
        return shown;
    pack.command<Pack::Command::Open>()(root.toSource(0));
    auto &get = pack.command<Pack::Command::GetItemPCN>();
    for (std::size_t row = 0; row < pack.size(); ++row) {
        get(static_cast<std::uint64_t>(row));
        const auto &numbers = get.result();
        shown << pack.query(row).name + (numbers.found ? QStringLiteral(" %1/%2/%3")
                                                             .arg(numbers.msb)
                                                             .arg(numbers.lsb)
                                                             .arg(numbers.pcn)
                                                       : QStringLiteral(" -"));
    }
    return shown;
}

// The numbers of the library at `profile` opened again.
inline QStringList numbersReopened(const QString &profile)
{
    QTemporaryDir again;
    std::unique_ptr<Application::Facade> opened = startConsoleFacade(again, profile);
    const QStringList shown = numbersShown(*opened);
    opened.reset();
    return shown;
}

// The program number of a voice of the open pack, by its name; -1 for none.
inline int programOf(Application::DataModelPack &pack, const QString &name)
{
    auto &get = pack.command<Application::DataModelPack::Command::GetItemPCN>();
    for (std::size_t row = 0; row < pack.size(); ++row)
        if (pack.query(row).name == name) {
            get(static_cast<std::uint64_t>(row));
            return get.result().found ? get.result().pcn : -1;
        }
    return -1;
}

inline void closePopup(Screen &popup)
{
    popup.close();
    ASSERT_TRUE(spinUntil([&] { return !popup.isOpen(); }));
}

// The first pack's LSB dragged from its row to the sixth in the
// bank-select popup, then the popup closed.
inline void moveTheFirstPacksLsb(PackManager &s)
{
    s.onChangeBankSelectLSBTriggered();
    BankSelectLSBMapping &popup = *s.bankSelectLSBMapping();
    ASSERT_TRUE(spinUntil([&] { return popup.isOpen(); }));
    ASSERT_TRUE(dragRow(popup, 0, 5));
    closePopup(popup);
}

// The program numbers of the voices "Alpha" and "Beta" of the open pack
// swapped in the program-change popup, then the popup closed.
inline void swapAlphaAndBeta(PackManager &s, Application::DataModelPack &pack)
{
    const int alpha = programOf(pack, QStringLiteral("Alpha"));
    const int beta = programOf(pack, QStringLiteral("Beta"));
    ASSERT_GE(alpha, 0);
    ASSERT_GE(beta, 0);
    s.onEditProgramChangeTriggered();
    ProgramChangeMapping &popup = *s.programChangeMapping();
    ASSERT_TRUE(spinUntil([&] { return popup.isOpen(); }));
    ASSERT_TRUE(dragRow(popup, alpha, beta));
    closePopup(popup);
}

// The window as `main` sets it up, with the converter beside the program.
class MappingWindowFixture : public ::testing::Test {
protected:
    MappingWindowFixture()
    {
        setUpAsMain();
        // The converter sits beside the program, where the program looks for it.
        previousConverter = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absolutePath() + QStringLiteral("/Vorcast"));
    }
    ~MappingWindowFixture() override
    {
        Application::UVxConverter::setProgram(previousConverter);
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
    }

    // In a run that saves a change: the library on `profile` and the
    // numbers it shows (into `before`), then the window on it, its first
    // pack shown.
    void openOnTheFirstPack(const QString &profile, QStringList &before)
    {
        facade = startConsoleFacade(home, profile);
        before = numbersShown(*facade);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        spin(0);
        PackManager &screen = *window->form().packManager;
        screen.packListSelector().setCurrentIndex(0);
        spin(0);
        ASSERT_EQ(screen.packListSelector().getCurrentIndex(), 0);
    }

    // The save over: the screen idle again, and what the run met written
    // down with the numbers before it and after.
    void writeDown(QJsonObject met, const QStringList &before, const ChildCase &child)
    {
        EXPECT_EQ(int(window->form().packManager->getProcessType()), 53);
        met[QStringLiteral("before")] = QJsonArray::fromStringList(before);
        met[QStringLiteral("shown")] = QJsonArray::fromStringList(numbersShown(*facade));
        child.write(met);
    }

    QTemporaryDir home;
    QString previousConverter;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

} // namespace GuiTest
