#pragma once

#include "os/ReplacedFile.h"

#include <sys/resource.h>

namespace zelto::testing {

// A full disk within one test: no file of this process may grow past `bytes` until the end of
// the scope (a write past it fails with EFBIG instead of the process being ended by SIGXFSZ).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        os::TreatFileSizeLimitAsFullDisk();
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit limited = FSaved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &FSaved); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    rlimit FSaved {};
};

} // namespace zelto::testing
