// Placeholder until the link installer lands.
#include "install/shortcut.h"

RunStatus InstallShortcut(std::string_view) { return {}; }
