#pragma once
// The library's one registration of its voice types with the voice factory.

namespace VSF {

// Registers every voice type the library knows (idempotent): the factory
// then reads each type's files as voices of that type.
void RegisterVoiceTypes();

}  // namespace VSF
