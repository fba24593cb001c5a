#pragma once
// Owning handles for libzip objects, shared by everything in the program that reads or writes ZIP
// archives (spreadsheets out, product lists in). Include only from sources: it pulls in <zip.h>.

#include <zip.h>

#include <memory>
#include <string>

namespace vantrel::print {

struct ZipSourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct ZipDiscard {
    // Abandons an archive that was never closed successfully; nothing is written.
    void operator()(zip_t* z) const { zip_discard(z); }
};

using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFree>;
using ZipArchivePtr = std::unique_ptr<zip_t, ZipDiscard>;

// A zip_error_t on the stack that is always released.
class ZipError {
public:
    ZipError() { zip_error_init(&error_); }
    ~ZipError() { zip_error_fini(&error_); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &error_; }
    std::string text() { return zip_error_strerror(&error_); }

private:
    zip_error_t error_;
};

}  // namespace vantrel::print
