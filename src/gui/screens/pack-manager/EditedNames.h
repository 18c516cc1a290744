#pragma once
// What the library's edit commands would store for a requested name, asked of
// the same name makers the commands use, before anything is written: a pack
// name is made unique among the other packs, a content name among the other
// items of its pack (and normalised). The screens run an edit only when the
// answer equals the request, so a taken name is never stored in another form.

#include <QString>

#include <cstddef>

namespace Application {
class DataModelPack;
class DataModelRoot;
} // namespace Application

namespace EditedNames {

// The name EditPack would store for pack `row`; empty when it would refuse.
QString packNameStored(const Application::DataModelRoot &root, std::size_t row, const QString &name);
// The name EditItem would store for item `row` of the open pack; empty when
// it would refuse.
QString contentNameStored(const Application::DataModelPack &pack, std::size_t row, const QString &name);

} // namespace EditedNames
