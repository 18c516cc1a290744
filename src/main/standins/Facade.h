#pragma once
// Stand-in for the application facade (see README.md here): the process's
// one facade with the start-up record, the settings file and the wait for
// the network refresh. The stores, data models, commands and MIDI devices
// come with the real facade.

#include "Application/Core/DataModelProperty.h"
#include "Application/Core/Environment.h"

#include <QString>

#include <memory>

class QClipboard;

namespace Application {

class Facade {
public:
    // Keeps a copy of the record and registers itself as the process's one
    // facade; a second one throws std::logic_error("Facade::instance").
    Facade(const Environment &environment, QClipboard *clipboard);
    ~Facade();

    Facade(const Facade &) = delete;
    Facade &operator=(const Facade &) = delete;

    static Facade &instance();
    static bool exists();

    // Opens the settings file "<profile>/<application name>.ini" (and makes
    // the profile folder, as opening the library stores does).
    void initialize();
    // Asks the network facade to refresh its host list and instrument
    // information and waits, processing events, until it has finished.
    void requiresTimeInitialize();

    const Environment &environment() const { return m_environment; }
    QClipboard *clipboard() const { return m_clipboard; }
    DataModelProperty &property() { return *m_property; }

    // A "Custom" override of a built-in default.
    template <typename T>
    T custom(const QString &key, const T &defaultValue) const;

private:
    Environment m_environment;
    QClipboard *m_clipboard;
    std::unique_ptr<DataModelProperty> m_property;
};

template <>
QString Facade::custom<QString>(const QString &key, const QString &defaultValue) const;

} // namespace Application
