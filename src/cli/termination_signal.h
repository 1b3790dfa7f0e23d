#pragma once

class QEventLoop;

// Ends `loop` when the process is asked to stop (Ctrl-C, SIGTERM, a closed terminal), so
// the command that waits in it can clean up (take its secret off the clipboard) before the
// process ends. For one loop at a time.
void quitOnTermination(QEventLoop &loop);
