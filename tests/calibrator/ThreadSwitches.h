#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// What the kernel counts for the threads of this process: how often a
// thread gave up the processor, that is, how often it woke from a wait.
namespace ThreadSwitches {

// The calling thread's id.
pid_t CurrentThread();
// voluntary_ctxt_switches of a thread of this process; -1 when it is gone.
long Voluntary(pid_t thread);
// The threads of this process that carry this name.
std::vector<pid_t> Named(const std::string& name);

} // namespace ThreadSwitches
