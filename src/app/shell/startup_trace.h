#pragma once

class QQuickWindow;

// Marks along the start-up, and from the unlock to the vault list shown, for the launch
// benchmarks (bench/app/launch.sh). Silent unless
// VELANDRA_STARTUP_TRACE is set; then each mark is one stderr line
// "velandra-startup NAME MS KIB" with MS the wall clock in milliseconds since the epoch, so a
// script that noted the time it launched the process can tell where the time went, and KIB
// the process's resident memory at that moment (0 where the system does not tell).
namespace StartupTrace {
void mark(const char *name);
// `name` is marked when the window next presents a frame: when the user can see it.
void markAtNextFrame(const char *name);
// Remembers the main window for markAtNextFrame and marks its first presented frame.
void watchWindow(QQuickWindow &window);
} // namespace StartupTrace
