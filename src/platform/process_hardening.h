#pragma once

// Keeps the master password and derived keys out of places other processes or the disk
// could read them from: no core dump on a crash, no debugger attaching uninvited.
// Returns false when a protection could not be applied; the caller logs it and goes on.
bool hardenProcess();
