#pragma once
// Many small changes to one pack as one write: a pack that keeps its rows in
// a file may gather the changes made while a batch is open and write them
// once when it closes. Packs without that ability simply write as they go.

#include "foundation/Store/Interfaces.h"

namespace Database {

class IBatchable {
public:
    virtual ~IBatchable() = default;
    virtual void openBatch() = 0;
    virtual void closeBatch() = 0;
};

// Opens a batch on a pack for the life of the object.
class Batch {
public:
    explicit Batch(IBlob *pack) : target_(dynamic_cast<IBatchable *>(pack))
    {
        if (target_)
            target_->openBatch();
    }
    ~Batch()
    {
        if (target_)
            target_->closeBatch();
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    IBatchable *target_;
};

} // namespace Database
