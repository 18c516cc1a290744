#pragma once
// The single-instance guard that start-up asks whether another instance of
// the program is running. A guard is made for a key (the program's) and a
// folder (the profile it works on): it holds an exclusive lock on a file in
// that folder for as long as it lives, and answers whether another live
// process held that lock already. The lock belongs to the open file, so the
// system drops it the moment its holder ends, however it ends: a crashed or
// killed instance never blocks the next start.

#include <QString>

namespace SingleExistence {

class Interface {
public:
    virtual ~Interface() = default;
    virtual bool doesAlreadyExist() const = 0;
};

// A new guard for the key text of `length` bytes over `folder` (made when
// missing); an empty folder stands for the user's runtime folder, so the
// guard then answers for every instance of the user. The caller owns it.
Interface *create(const char *key, unsigned long length, const QString &folder = QString());

// The name of the lock file a guard of that key keeps in its folder.
QString lockFileName(const char *key, unsigned long length);

} // namespace SingleExistence

// Whether a guard made by this process found another instance holding its
// lock (false until a guard was made).
bool alreadyExists();
