// Not built yet for Windows: /c ends at once, as an unknown argument does.
#include "app/win32/win32_dialog.h"

namespace veltra {

int runWin32Dialog(const std::string&) { return 0; }

}  // namespace veltra
