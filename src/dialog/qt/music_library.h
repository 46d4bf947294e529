#pragma once
#include <string>

namespace veltra {

// Whether the music player's library (libmpv2) is installed, asked of the dynamic linker's
// cache and LD_LIBRARY_PATH without loading it: loading it costs the dialog's start about
// 150 ms, and the dialog plays nothing.
bool musicLibraryInstalled();

// The same for any library name, given the search path (null: none) and the cache's file.
bool libraryInstalled(const std::string& name, const char* libraryPath, const std::string& cacheFile);

// The music box's hint: none while the library is there.
const char* musicHint(bool libraryThere);

}  // namespace veltra
