// The classes that the system itself serves through CoCreateInstance, and the media type copies they need.
#pragma once

#include "platform/posix/dshow_interfaces.h"

namespace qumo::posix {

HRESULT createMemoryAllocator(REFIID iid, void** object);
HRESULT createFilterMapper(REFIID iid, void** object);

// A copy of `source` in task memory with its own format block and a reference on its pUnk; null when out of memory.
AM_MEDIA_TYPE* copyMediaType(const AM_MEDIA_TYPE& source);
void deleteMediaType(AM_MEDIA_TYPE* type);

std::wstring stringFromGuid(REFGUID guid);

}  // namespace qumo::posix
