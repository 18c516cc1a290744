#pragma once
// Stand-in (see README.md here) for the pack data model, which the pack
// model issue brings: the console's pack commands are built against this
// shape of it. No pack is ever open, the item list is empty, and every
// command has no body, so each is refused with "unavailable:" and its name
// and none reports success.

#include "Application/Command/CommandFacade.h"
#include "Include/Database/Tag.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Application {
class DataSource;
}
namespace Database {
class IBlob;
}

namespace CLI {
namespace StandIns {

class PackModel {
public:
    using IndexType = std::size_t;

    class Item {
    public:
        QString extension() const { return QString(); }
        bool isEditable() const { return false; }
        bool isSelected() const { return false; }
        bool isSelectable() const { return false; }
        Item &setName(const QString &value)
        {
            name = value;
            return *this;
        }

        std::string key;
        Database::Tag tag;
        QString name;
        QString iconId;
        QImage icon;
    };

    using SelectionType = Application::Selection<PackModel>;

    struct Command {
        struct Open {
            using ArgumentType = std::pair<Application::DataSource *, std::string>;
        };
        struct ReOpen {
            using ArgumentType = void;
        };
        struct Close {
            using ArgumentType = void;
        };
        struct CreateVoice {
            using ArgumentType = QString;
        };
        struct CreateDrum {
            using ArgumentType = std::pair<QString, int>;
        };
        struct ImportItem {
            struct ArgumentType {
                IndexType row = 0;
                QString path;
                bool convertLsb = false;
            };
        };
        struct DeleteItem {
            using ArgumentType = SelectionType;
        };
        struct Copy {
            using ArgumentType = SelectionType;
        };
        struct Cut {
            using ArgumentType = SelectionType;
        };
        struct Paste {
            using ArgumentType = void;
        };
        struct TouchItem {
            using ArgumentType = SelectionType;
        };
        struct MoveItem {
            struct ArgumentType {
                SelectionType selection;
                IndexType destination = 0;
            };
        };
        struct EditItem {
            struct ArgumentType {
                IndexType row = 0;
                Item item;
            };
        };
        struct ExportPack {
            struct ArgumentType {
                SelectionType selection;
                QString path;
            };
        };
    };

    static PackModel &instance();

    std::size_t size() const { return 0; }
    const Item &query(IndexType) const;
    bool isOpen() const { return false; }
    const std::shared_ptr<Database::IBlob> &pack() const;
    // The data source, the open pack's key and a copy of the row.
    std::pair<std::pair<Application::DataSource *, std::string>, Item> toSource(IndexType row) const
    {
        return {{nullptr, std::string()}, query(row)};
    }

    template <typename Tag>
    Application::ICommandFacade<Tag> &command(Tag = Tag()) const
    {
        return m_commands.get<Tag>([] { return typename Application::CommandFacade<Tag>::Body(); });
    }

private:
    Application::CommandSlots m_commands;
};

} // namespace StandIns
} // namespace CLI
