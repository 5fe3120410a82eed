#pragma once

// bench/run --quick hands --quick to every program: smaller sizes and fewer repetitions, a
// fast check that every benchmark and the report work. Its figures are not for comparing.
#include <cstring>

namespace zelto::bench {

inline bool g_quickRun = false;

// Takes --quick out of the arguments; call it before anything else reads them.
inline void TakeQuickOption(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            g_quickRun = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

template <typename T>
T FullOrQuick(T full, T quick)
{
    return g_quickRun ? quick : full;
}

} // namespace zelto::bench
