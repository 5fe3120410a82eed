#include "os/TickCount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <optional>

namespace zelto::os {
namespace {

constexpr long kAsleepSeconds = 86400;

// The tick count a process reads on a machine that has slept `asleepSeconds` since it
// started: a child in a time namespace whose boot-time clock is that far ahead of its
// monotonic clock, as after a suspend. Nothing when the system offers no time namespaces.
std::optional<quint32> TickCountAfterSleeping(long asleepSeconds)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        // The namespace takes effect for the children of the process that made it.
        // Only calls safe after fork in a process with threads: no allocation, no stdio.
        close(channel[0]);
        char offsets[64] = "boottime ";
        char *end = std::to_chars(offsets + std::strlen(offsets), offsets + sizeof offsets - 4, asleepSeconds).ptr;
        std::memcpy(end, " 0\n", 3);
        const int file = unshare(CLONE_NEWTIME) == 0 ? open("/proc/self/timens_offsets", O_WRONLY) : -1;
        if (file < 0 || write(file, offsets, size_t(end + 3 - offsets)) != end + 3 - offsets || close(file) != 0)
            _exit(1);
        const pid_t reader = fork();
        if (reader == 0) {
            const quint32 ticks = TickCount();
            _exit(write(channel[1], &ticks, sizeof ticks) == ssize_t(sizeof ticks) ? 0 : 1);
        }
        int status = 0;
        _exit(reader > 0 && waitpid(reader, &status, 0) == reader && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    close(channel[1]);
    quint32 ticks = 0;
    const bool read = child > 0 && ::read(channel[0], &ticks, sizeof ticks) == ssize_t(sizeof ticks);
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return read ? std::optional(ticks) : std::nullopt;
}

TEST(TickCount, KeepsCountingWhileTheMachineSleeps)
{
    const quint32 before = TickCount();
    const std::optional<quint32> asleep = TickCountAfterSleeping(kAsleepSeconds);
    if (!asleep)
        GTEST_SKIP() << "no time namespaces here (kernel 5.6 and CAP_SYS_ADMIN needed)";
    const qint64 counted = qint64(quint32(*asleep - before)); // wraps like the counter
    EXPECT_NEAR(counted, kAsleepSeconds * 1000, 5000);
}

} // namespace
} // namespace zelto::os
