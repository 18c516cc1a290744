#pragma once
// The pack manager screen over the facade on a temporary profile, wired as
// the program wires it (codec, voice types, the voice library's log hook),
// with the network facade reading the profile's "Instruments.ini".

#include "gui/screens/pack-manager/PackManager.h"

#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/support/AsMain.h"
#include "gui/support/FacadeFixture.h"
#include "gui/support/GuiSupport.h"

#include "application/network/NetworkFacade.h"
#include "application/root/DataModelRoot.h"

#include <QSettings>

#include <memory>

namespace GuiTest {

class PackManagerFixture : public FacadeFixture {
protected:
    PackManagerFixture() { setUpAsMain(); }
    ~PackManagerFixture() override
    {
        UserAnswers::setFileAnswer(nullptr);
        UserAnswers::setMessageAnswer(nullptr);
        screen.reset();
        network.reset();
        stop();
        Screen::progressDisplay().endingProcess();
        PackManager::setTheOption(false);
    }

    // One instrument in the profile's store, written before the facade starts.
    void instrument(const QString &id, const QString &model, quint32 waveRomMiB = 20,
                    const QString &address = QString()) const
    {
        QSettings settings(QDir(environment.profileLocation).filePath("Instruments.ini"), QSettings::IniFormat);
        settings.setValue(id + "/ID", id);
        settings.setValue(id + "/ModelName", model);
        settings.setValue(id + "/SerialNumber", QStringLiteral("S-") + id);
        settings.setValue(id + "/VoiceWaveRomSize", waveRomMiB);
        if (!address.isEmpty())
            settings.setValue(id + "/IPAddress", address);
    }

    // Starts the facade and builds the screen.
    PackManager &build()
    {
        if (!facade)
            start();
        network = std::make_unique<Application::NetworkFacade>();
        screen = std::make_unique<PackManager>(nullptr, network.get());
        screen->resize(1025, 725);
        return *screen;
    }

    Application::DataModelRoot &root() const { return *facade->data.model.root; }
    Application::DataModelPack &pack() const { return *facade->data.model.pack; }

    // Starts the facade on first use (settings and instruments go before).
    void newPack(const QString &name)
    {
        if (!facade)
            start();
        Application::DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = name;
        root().command<Application::DataModelRoot::Command::NewPack>()(argument);
    }

    QStringList tileNames() const
    {
        QStringList names;
        for (int row = 0; row < screen->form().packList->count(); ++row)
            names << screen->packListSelector().getPackListItem(row)->text();
        return names;
    }

    QStringList contentNames() const
    {
        QStringList names;
        for (int row = 0; row < screen->form().contentsList->count(); ++row)
            names << screen->contentsListSelector().getListItemName(row);
        return names;
    }

    // Answers every file dialog with `paths` and records the questions.
    void answerFiles(const QStringList &paths)
    {
        UserAnswers::setFileAnswer([this, paths](const UserAnswers::FileQuestion &question) {
            fileQuestions.push_back(question);
            return paths;
        });
    }

    std::vector<UserAnswers::FileQuestion> fileQuestions;
    std::unique_ptr<Application::NetworkFacade> network;
    std::unique_ptr<PackManager> screen;
};

} // namespace GuiTest
