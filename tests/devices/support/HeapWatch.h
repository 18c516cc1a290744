#pragma once
// Which watched blocks of the heap have been freed: this test program's own
// operator new and delete (HeapWatch.cpp, plain malloc and free) note each
// freeing of a block that holds a watched address. An engine frees the
// buffers it let go of only once the tone generator no longer reads them;
// the tests see that here, with nothing counted inside the engine.

namespace DevicesTest {
namespace HeapWatch {

// From now on, watches the block of the heap that holds `address` (any of
// its bytes; a block operator new gave). Null is never watched.
void watch(const void *address);
// Whether the block that held `address` when it was watched has been freed
// since; false for an address never watched.
bool freed(const void *address);
// Forgets every address watched.
void clear();

} // namespace HeapWatch
} // namespace DevicesTest
