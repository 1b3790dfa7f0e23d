#include "platform/desktop_file_dialog.h"

// Windows has no portal to ask: the application's own chooser is used.
std::unique_ptr<DesktopFileDialog> createDesktopFileDialog()
{
    return nullptr;
}
