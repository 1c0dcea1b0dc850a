// How the systems store names, where it is plain text that any system can test.

#include "system_io.h"

namespace qumo::host {

std::string nameAsWindowsStoresIt(std::string name) {
    if (name.starts_with("\\\\?\\")) return name;
    const size_t start = name.find_last_of("/\\") + 1;  // 0 where the name has no folder
    const size_t last = name.find_last_not_of(". ");
    if (last == std::string::npos || last < start) return name;
    name.erase(last + 1);
    return name;
}

}  // namespace qumo::host
