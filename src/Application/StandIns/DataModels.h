#pragma once
// Stand-in for the voice data model (see README.md here): it exists so that
// the facade can build and own it; no voice opens yet. The pack data model
// is real (Application/Pack/DataModelPack.h). It is already the route by
// which parameters reach the open voice: with no voice open it sends
// nothing and answers the empty parameter.

#include "Application/Parameters/OpenVoice.h"
#include "foundation/Core/ParameterFacade.h"
#include "foundation/Store/Interfaces.h"

#include <QObject>

#include <stdexcept>

namespace Application {

class DataModelVoice : public QObject, public Voice::IOpenVoice {
    Q_OBJECT
public:
    // The wave store (the user-wave data source) and the install-target store.
    DataModelVoice(Database::IStorage &waves, Database::IStorage &targets) : m_waves(waves), m_targets(targets)
    {
        m_previousRoute = Voice::setOpenVoice(this);
    }
    ~DataModelVoice() override
    {
        if (Voice::openVoice() == this)
            Voice::setOpenVoice(m_previousRoute);
    }

    bool isOpen() const { return false; }

    void send(const std::vector<unsigned char> &) override {}
    void resend() override {}
    IParameterFacade &commonParameter(VsfParameterId::VoiceCommon::Type id) override
    {
        if (id < VsfParameterId::VoiceCommon::First || id > VsfParameterId::VoiceCommon::Last)
            throw std::out_of_range("VoiceCommon");
        return ParameterFacade::empty();
    }

private:
    Database::IStorage &m_waves;
    Database::IStorage &m_targets;
    Voice::IOpenVoice *m_previousRoute = nullptr;
};

} // namespace Application
