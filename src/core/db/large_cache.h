#pragma once
// A larger page cache for work that reads or rewrites much of a store in one go.

#include <cstdint>

namespace vantrel::db {

class Session;

// A page cache of `kib` KiB for the object's lifetime, the previous size again when it goes. With
// the default cache of a few megabytes, work over a whole store (a restore, an upgrade that links
// or counts every document) reads each page from the file again every time it comes back to it,
// and spills pages it has changed to the file half-way and reads them back.
class LargeCache {
public:
    LargeCache(Session& s, int kib);
    ~LargeCache();
    LargeCache(const LargeCache&) = delete;
    LargeCache& operator=(const LargeCache&) = delete;

private:
    Session& s_;
    int64_t previous_;
};

// The cache for work over `bytes` of data: room for all of it and a margin, bounded so that a huge
// store costs time rather than all the memory of the PC. SQLite takes the memory only as pages are
// read, so a store smaller than the bound never takes it all.
int largeCacheKibFor(int64_t bytes);

}  // namespace vantrel::db
