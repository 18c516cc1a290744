#include "LocalStorageImpl.h"

namespace Database {

template class LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Packs>;
template class LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Targets>;
template class LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Waves>;

template class LocalPack<PacksStorage>;
template class LocalPack<TargetsStorage>;
template class LocalPack<WavesStorage>;
template class LocalBlob<PacksStorage>;
template class LocalBlob<TargetsStorage>;
template class LocalBlob<WavesStorage>;
template class LocalProxy<PacksStorage>;
template class LocalProxy<TargetsStorage>;
template class LocalProxy<WavesStorage>;

} // namespace Database
