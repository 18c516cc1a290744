#pragma once
// The tree of editable parameters of an open voice: the voice common at the
// root, one node per element slot, one node per keybank of an element's
// waveform. Each node has a fixed row of parameter cells addressed by
// identifier (a null cell means "no such parameter") and a tag with the
// node's display name, its mute switch and the number under which the voice
// library knows the element or keybank.
//
// Copies are shallow: a copied node shares its facades with the source.

#include "VsfParameterId.h"
#include "VsfParameterTraits.h"
#include "foundation/core/ParameterFacade.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Application {

namespace Utility {

// One value held by a polymorphic owner.
template <typename T>
class Compatible {
public:
    Compatible() = default;
    virtual ~Compatible() = default;
    Compatible(const Compatible &) = default;
    Compatible &operator=(const Compatible &) = default;

    T &compatible() { return m_value; }
    const T &compatible() const { return m_value; }

private:
    T m_value{};
};

} // namespace Utility

namespace Detail {
namespace DataModelVoice {

// A fixed-length row of cells indexed by identifier; an identifier beyond the
// row throws std::out_of_range.
template <typename Id, typename V>
class Cell {
public:
    explicit Cell(std::size_t count) : m_cells(count) {}
    virtual ~Cell() = default;
    Cell(const Cell &) = default;
    Cell &operator=(const Cell &) = default;

    V &cell(int id) { return m_cells.at(checked(id)); }
    const V &cell(int id) const { return m_cells.at(checked(id)); }
    std::size_t cellCount() const { return m_cells.size(); }
    // Empties every cell; the row keeps its length.
    void clearCells()
    {
        for (V &cell : m_cells)
            cell = V();
    }

private:
    static std::size_t checked(int id)
    {
        if (id < 0)
            throw std::out_of_range("parameter identifier");
        return static_cast<std::size_t>(id);
    }

    std::vector<V> m_cells;
};

// Name, mute and voice-library number of a node. The name (a text parameter)
// and the mute (a switch) are made on first request.
struct Tag {
    static constexpr std::uint32_t NoNumber = 0xFFFFFFFFu;

    std::shared_ptr<Application::ParameterFacade> name;
    std::shared_ptr<Application::ParameterFacade> mute;
    std::uint32_t number = NoNumber;

    Application::ParameterFacade &nameFacade()
    {
        if (!name)
            name = std::make_shared<Application::ParameterFacade>(QString(), QString(), nullptr);
        return *name;
    }
    Application::ParameterFacade &muteFacade()
    {
        if (!mute)
            mute = std::make_shared<Application::ParameterFacade>(false, QString(), nullptr);
        return *mute;
    }
};

// The children of a node in insertion order; a child's index is its position.
template <typename Node, typename Index>
class Cluster {
public:
    Cluster() = default;
    virtual ~Cluster()
    {
        while (!m_nodes.empty())
            m_nodes.pop_back();
    }
    Cluster(const Cluster &) = default;
    Cluster &operator=(const Cluster &) = default;

    // Appends one default child; its index is the previous count.
    void insert() { m_nodes.emplace_back(); }
    // Removes the child at index (which must be below the count); later
    // children move one place down.
    void erase(const Index &index) { m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(index)); }
    // Destroys every child, last first.
    void clear()
    {
        while (!m_nodes.empty())
            m_nodes.pop_back();
    }

    Index size() const { return static_cast<Index>(m_nodes.size()); }
    bool contains(const Index &index) const { return index < size(); }
    Node &at(const Index &index) { return m_nodes.at(static_cast<std::size_t>(index)); }
    const Node &at(const Index &index) const { return m_nodes.at(static_cast<std::size_t>(index)); }
    Node &back() { return m_nodes.back(); }

private:
    std::vector<Node> m_nodes;
};

} // namespace DataModelVoice

template <typename RootId, typename ElementId, typename BankId, typename V, typename Tag, typename Index>
class BasicDataModelVoice {
public:
    using Value = V;
    using IndexType = Index;

    class Root : public DataModelVoice::Cell<typename RootId::Type, V>, public Utility::Compatible<Tag> {
    public:
        class Element : public DataModelVoice::Cell<typename ElementId::Type, V>, public Utility::Compatible<Tag> {
        public:
            class Bank : public DataModelVoice::Cell<typename BankId::Type, V>, public Utility::Compatible<Tag> {
            public:
                Bank() : DataModelVoice::Cell<typename BankId::Type, V>(BankId::Count) {}
                Tag &tag() { return this->compatible(); }
                const Tag &tag() const { return this->compatible(); }
            };

            Element() : DataModelVoice::Cell<typename ElementId::Type, V>(ElementId::Count) {}
            Tag &tag() { return this->compatible(); }
            const Tag &tag() const { return this->compatible(); }

            DataModelVoice::Cluster<Bank, Index> banks;
        };

        Root() : DataModelVoice::Cell<typename RootId::Type, V>(RootId::Count) {}
        Tag &tag() { return this->compatible(); }
        const Tag &tag() const { return this->compatible(); }

        DataModelVoice::Cluster<Element, Index> elements;
    };

    using Element = typename Root::Element;
    using Bank = typename Root::Element::Bank;

    BasicDataModelVoice() = default;
    virtual ~BasicDataModelVoice() = default;

    Root root;

    // Reading as the voice data model reads: a null cell or a position out of
    // range gives the empty parameter; an identifier beyond the row throws.
    IParameterFacade &parameter(typename RootId::Type id) const { return orEmpty(root.cell(id)); }
    IParameterFacade &parameter(Index element, typename ElementId::Type id) const
    {
        if (!root.elements.contains(element)) {
            checkId(id, ElementId::Count);
            return Application::ParameterFacade::empty();
        }
        return orEmpty(root.elements.at(element).cell(id));
    }
    IParameterFacade &parameter(Index element, Index bank, typename BankId::Type id) const
    {
        if (!root.elements.contains(element) || !root.elements.at(element).banks.contains(bank)) {
            checkId(id, BankId::Count);
            return Application::ParameterFacade::empty();
        }
        return orEmpty(root.elements.at(element).banks.at(bank).cell(id));
    }
    Index elementNum() const { return root.elements.size(); }
    Index bankNum(Index element) const
    {
        return root.elements.contains(element) ? root.elements.at(element).banks.size() : Index(0);
    }
    IParameterFacade &name(Index element, Index bank)
    {
        if (!root.elements.contains(element) || !root.elements.at(element).banks.contains(bank))
            return Application::ParameterFacade::empty();
        return root.elements.at(element).banks.at(bank).tag().nameFacade();
    }
    IParameterFacade &elementName(Index element)
    {
        if (!root.elements.contains(element))
            return Application::ParameterFacade::empty();
        return root.elements.at(element).tag().nameFacade();
    }
    IParameterFacade &mute(Index element)
    {
        if (!root.elements.contains(element))
            return Application::ParameterFacade::empty();
        return root.elements.at(element).tag().muteFacade();
    }
    // Destroys every element node and empties every voice-common cell.
    void close()
    {
        root.elements.clear();
        root.clearCells();
    }

private:
    static IParameterFacade &orEmpty(const V &cell)
    {
        if (!cell)
            return Application::ParameterFacade::empty();
        return *cell;
    }
    static void checkId(int id, int count)
    {
        if (id < 0 || id >= count)
            throw std::out_of_range("parameter identifier");
    }
};

} // namespace Detail

using VoiceTree = Detail::BasicDataModelVoice<VsfParameterId::VoiceCommon, VsfParameterId::Element, VsfParameterId::Bank,
                                              std::shared_ptr<ParameterFacade>, Detail::DataModelVoice::Tag, unsigned long>;

} // namespace Application
