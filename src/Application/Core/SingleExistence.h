#pragma once
// The single-instance guard that start-up asks whether another instance of
// the program is running. The program has only the guard of the desktop it
// was made for, which never reports another instance; every platform gets it.

namespace SingleExistence {

class Interface {
public:
    virtual ~Interface() = default;
    virtual bool doesAlreadyExist() const = 0;
};

// A new guard for the key text of `length` bytes; the caller owns it.
Interface *create(const char *key, unsigned long length);

} // namespace SingleExistence

// The guard that ignores its key and never reports another instance.
class MacSingleExistence : public SingleExistence::Interface {
public:
    bool doesAlreadyExist() const override { return false; }
};

// Whether another instance runs: always false.
bool alreadyExists();
