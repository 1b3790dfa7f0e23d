#pragma once

// Gives the pages of freed heap memory back to the system, a moment after a burst of
// short-lived allocations (a whole vault's rows parsed from one answer): glibc keeps freed
// small blocks for reuse, so without this the process's resident size stays at the burst's
// peak, several times what the kept records need. Asked for many times in a moment, it
// runs once. Only where the C library has a way to do it (glibc); elsewhere nothing.
namespace freed_memory {

// On the calling thread's event loop, after the current burst of work.
void returnSoon();

} // namespace freed_memory
