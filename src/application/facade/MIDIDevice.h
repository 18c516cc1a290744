#pragma once
// A MIDI port tied to its settings key: choosing a name remembers it in the
// group "SoftSynth", gives it to the port and starts the port.

#include "foundation/core/DataModelProperty.h"
#include "foundation/core/IParameter.h"
#include "foundation/soft-synth/MIDIPorts.h"

#include <QString>

#include <memory>

namespace Application {
namespace Detail {

class MIDIDevice : public Parameter::IParameter<QString> {
public:
    MIDIDevice(std::shared_ptr<SoftSynth::IMIDIDevice> port, std::shared_ptr<DataModelProperty::Settings> settings,
               const QString &key)
        : m_port(std::move(port)), m_settings(std::move(settings)), m_key(key)
    {
    }

    void set(const QString &name) override;
    QString get() const override;

private:
    std::shared_ptr<SoftSynth::IMIDIDevice> m_port;
    std::shared_ptr<DataModelProperty::Settings> m_settings;
    QString m_key;
};

} // namespace Detail
} // namespace Application
