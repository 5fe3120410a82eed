#pragma once

#include <unistd.h>

namespace zelto::testing {

// The scope runs as an unprivileged user when the tests run as root, so that file permissions
// apply to what the code under test looks at (root reads every folder).
class ScopedUnprivileged {
public:
    static constexpr uid_t kNobody = 65534;

    ScopedUnprivileged()
    {
        if (geteuid() != 0)
            return;
        // Real and effective ids both: permission checks (access) look at the real one. The
        // saved ones stay root, to come back.
        FWasRoot = setresgid(kNobody, kNobody, 0) == 0 && setresuid(kNobody, kNobody, 0) == 0;
    }
    ~ScopedUnprivileged()
    {
        if (!FWasRoot)
            return;
        (void)setresuid(0, 0, 0);
        (void)setresgid(0, 0, 0);
    }
    ScopedUnprivileged(const ScopedUnprivileged &) = delete;
    ScopedUnprivileged &operator=(const ScopedUnprivileged &) = delete;

private:
    bool FWasRoot = false;
};

} // namespace zelto::testing
