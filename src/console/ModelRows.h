#pragma once
// How the translators read the rows of the application's models: the row
// count, the name and key of a row, what a row is called, and the message
// and guide of the input error when a text names no row.

#include "application/root/DataModelRoot.h"
#include "application/waves/DataModelWave.h"
#include "console/Models.h"
#include "console/Translator.h"
#include "application/target/DataModelTarget.h"

namespace CLI {
namespace Translator {

template <>
struct Rows<Application::DataModelRoot> {
    static constexpr const char *what = "pack";
    static constexpr const char *message = "requires <#index|@lsb|key|name>";
    static constexpr const char *guide = "root-view";
    static std::uint64_t size(const Application::DataModelRoot &m) { return m.size(); }
    static QString name(const Application::DataModelRoot &m, std::uint64_t r) { return m.query(r).name; }
    static std::string key(const Application::DataModelRoot &m, std::uint64_t r) { return m.query(r).key; }
    static int lsb(const Application::DataModelRoot &m, std::uint64_t r) { return m.query(r).lsb; }
};

template <>
struct Rows<Application::DataModelWave> {
    static constexpr const char *what = "wave";
    static constexpr const char *message = "requires <#index|id|name>";
    static constexpr const char *guide = "wave-view";
    static std::uint64_t size(const Application::DataModelWave &m) { return m.size(); }
    static QString name(const Application::DataModelWave &m, std::uint64_t r) { return m.query(r).name; }
    static std::string key(const Application::DataModelWave &m, std::uint64_t r) { return m.query(r).key; }
};

template <>
struct Rows<Application::DataModelTarget> {
    static constexpr const char *what = "instrument";
    static constexpr const char *message = "requires <#index|id|name>";
    static constexpr const char *guide = "device-view";
    static std::uint64_t size(const Application::DataModelTarget &m) { return m.size(); }
    static QString name(const Application::DataModelTarget &m, std::uint64_t r) { return m.query(r).name; }
    static std::string key(const Application::DataModelTarget &m, std::uint64_t r) { return m.query(r).key; }
};

template <>
struct Rows<PackModel> {
    static constexpr const char *what = "item";
    static constexpr const char *message = "requires <#index|key|name>";
    static constexpr const char *guide = "pack-view";
    static std::uint64_t size(const PackModel &m) { return m.size(); }
    static QString name(const PackModel &m, std::uint64_t r) { return m.query(r).name; }
    static std::string key(const PackModel &m, std::uint64_t r) { return m.query(r).key; }
};

} // namespace Translator
} // namespace CLI
