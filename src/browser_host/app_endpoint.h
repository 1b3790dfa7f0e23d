#pragma once

#include <string>

// Where the running app listens for the browser host. The app and the host compute it the
// same way, from the user's own environment.
//
// Linux: $XDG_RUNTIME_DIR/velandra/browser.sock, or /tmp/velandra-UID/browser.sock where the
// session has no runtime folder; the folder is the user's alone (mode 0700).
// Windows: the named pipe \\.\pipe\velandra-browser-USERNAME.
namespace appendpoint {

// The folder that holds the socket (empty on Windows).
std::string socketFolder();
// The socket's path, or the pipe's name as QLocalServer takes it.
std::string serverName();

// For the app before it listens: makes the socket folder, and refuses one that is not a
// folder of this user's that only they can enter (where another user could swap the socket).
bool prepareSocketFolder(std::string &reason);

} // namespace appendpoint
