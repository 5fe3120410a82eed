#pragma once

namespace zelto::os {

// Whether the system is a 64-bit one, which chooses the first-aid tool's package. On Windows:
// the folder "C:\Windows\SysWOW64" exists, or IsWow64Process (looked up at run time in
// kernel32) says the process runs under 64-bit Windows. Here: a 64-bit process runs on a
// 64-bit userland, and a 32-bit one counts as 64-bit when the kernel reports a 64-bit machine.
bool Is64BitSystem();

} // namespace zelto::os
