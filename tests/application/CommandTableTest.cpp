// The commands the facade, the library root and the user-wave model hand out,
// as one table: each is named after its tag, made once, usable or not, and
// answers its default result (and its success test) before any run.
#include "LibraryFixture.h"

#include "application/facade/Facade.h"
#include "application/waves/DataModelWave.h"
#include "foundation/MessageCapture.h"

#include <QTemporaryDir>

using namespace Application;
using ApplicationTest::LibraryFixture;

namespace {

std::string text(bool value)
{
    return value ? "true" : "false";
}
std::string text(const DataModelRoot::Command::ImportPack::ResultType &r)
{
    return std::to_string(r.code) + "," + std::to_string(r.lsb) + "," + std::to_string(r.messages.size());
}
std::string text(const DataModelRoot::Command::ExportPack::ResultType &r)
{
    return std::to_string(r.code);
}

struct CommandTableRow {
    std::string name;
    bool sameObject;
    bool enabled;
    std::string result;
    bool passes; // operator bool once the default is held
};

template <typename Tag, typename Owner>
CommandTableRow describe(Owner &owner)
{
    auto &command = owner.template command<Tag>();
    TestSupport::MessageCapture capture; // result() before a run logs once
    CommandTableRow row{command.objectName().toStdString(), &command == &owner.template command<Tag>(), command.isEnable(),
            text(command.result()), static_cast<bool>(command)};
    // Named by the words of the tag, never by a C++ type name.
    EXPECT_EQ(QString::fromStdString(row.name), Application::readableName(typeid(Tag)));
    EXPECT_EQ(row.name.find("Application"), std::string::npos) << row.name;
    return row;
}

void expectRow(const CommandTableRow &row, bool enabled, const std::string &result, bool passes)
{
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.sameObject);
    EXPECT_EQ(row.enabled, enabled);
    EXPECT_EQ(row.result, result);
    EXPECT_EQ(row.passes, passes);
}

} // namespace

TEST_F(LibraryFixture, TheLibraryRootsCommands)
{
    using C = DataModelRoot::Command;
    EXPECT_EQ(describe<C::Open>(root).name, "open");
    EXPECT_EQ(describe<C::ImportPack>(root).name, "import pack");
    expectRow(describe<C::Open>(root), true, "false", true);
    expectRow(describe<C::ReOpen>(root), true, "false", true);
    expectRow(describe<C::NewPack>(root), true, "false", true);
    expectRow(describe<C::ImportPack>(root), true, "10,-1,0", false);
    expectRow(describe<C::ExportPack>(root), true, "0", true);
    expectRow(describe<C::DeletePack>(root), true, "false", false);
    expectRow(describe<C::EditPack>(root), true, "false", false);
    // A selection the target could not store fails the touch.
    expectRow(describe<C::TouchPack>(root), true, "false", false);
    expectRow(describe<C::MoveItem>(root), false, "false", false);
}

TEST_F(LibraryFixture, TheUserWaveModelsCommands)
{
    using C = DataModelWave::Command;
    DataModelWave model(*waves, *targets, target);
    expectRow(describe<C::Open>(model), true, "false", true);
    expectRow(describe<C::ReOpen>(model), true, "false", true);
    expectRow(describe<C::Close>(model), true, "false", true);
    expectRow(describe<C::ImportWave>(model), true, "false", false);
    expectRow(describe<C::RemoveWave>(model), true, "false", true);
    expectRow(describe<C::RenameWave>(model), true, "false", false);
    EXPECT_FALSE(model.command<C::Close>().progress().isEnable()) << "Close reports no progress";
}

TEST(FacadeCommands, TheFacadesCommandsAndTheFreshInitialize)
{
    QTemporaryDir dir;
    Environment environment;
    environment.profileLocation = dir.path();
    Facade facade(environment, nullptr);
    using C = Facade::Command;
    expectRow(describe<C::Input>(facade), true, "false", true);
    expectRow(describe<C::Output>(facade), true, "false", true);
    facade.initialize();
    // The run's object was dropped: a new one holds no result of it.
    ICommandFacade<C::Initialize> &fresh = facade.command<C::Initialize>();
    EXPECT_EQ(fresh.objectName().toStdString(), "initialize");
    TestSupport::MessageCapture capture;
    EXPECT_FALSE(fresh.result());
    EXPECT_EQ(capture.messages().size(), 1u);
}
