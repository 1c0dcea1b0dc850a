/*
 * Provides the Windows module calls on top of dlopen, dlsym and dlclose. A load ends in load(),
 * which opens the library, finds or adds its Module record and runs an exported DllMain;
 * FreeLibrary undoes this with the last reference. An HMODULE is the address of such a record and
 * counts only while the record is in the loaded set. The set, the system directory and the refusal
 * switch sit in one Modules object, used under its mutex.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "platform/posix/runtime.h"
#include "platform/posix/text.h"
#include "platform/posix/win_kernel.h"

namespace {

// One record for each open library. references counts the loads not yet freed, while dlopen's own
// count is held just once per record.
struct Module {
    void* library;
    std::string path;
    int references;
};

using DllMainFunction = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

struct Modules {
    std::recursive_mutex mutex;  // DllMain may load further modules
    std::set<Module*> loaded;
    std::string systemDirectory;
    bool searchFlagsRefused = false;
};

Modules& modules() {
    // Built at the first call, so it is ready even for a library loaded during static
    // initialisation.
    static Modules instance;
    return instance;
}

// The longest file path the module calls hand out, with its terminator (Linux allows 4096 bytes).
constexpr size_t kLongestPath = 4096;

HMODULE handleOf(Module* module) { return reinterpret_cast<HMODULE>(module); }

Module* find(Modules& m, HMODULE handle) {
    // The handle is looked up by its address and not followed, so an unknown one gives null
    // without its memory being read.
    auto* module = reinterpret_cast<Module*>(handle);
    return m.loaded.contains(module) ? module : nullptr;
}

DllMainFunction entryOf(void* library) { return reinterpret_cast<DllMainFunction>(dlsym(library, "DllMain")); }

std::string defaultSystemDirectory() {
    Dl_info info{};
    // Asks the loader which file holds this very function; its directory serves as the default, so
    // "/opt/app/libx.so" gives "/opt/app".
    if (dladdr(reinterpret_cast<void*>(&defaultSystemDirectory), &info) == 0 || !info.dli_fname) return "/";
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

HMODULE load(const std::string& path) {
    if (path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    // RTLD_NOW makes unresolved functions fail here rather than at their first call, and
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (Module* module : m.loaded) {
        // dlopen returns the same handle for a library already open, even when another path leads
        // to it, so the handles are compared and not the paths. DllMain does not run again.
        if (module->library == library) {
            dlclose(library);  // the module keeps the one reference it took at its first load
            ++module->references;
            return handleOf(module);
        }
    }
    auto* module = new (std::nothrow) Module{library, {}, 1};
    try {
        // Sends a failed allocation to the same clean-up as a failed copy or insertion; deleting a
        // null module does nothing.
        if (!module) throw std::bad_alloc();
        module->path = path;
        m.loaded.insert(module);
    } catch (const std::bad_alloc&) {
        delete module;
        dlclose(library);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The record is already in the set, so DllMain can use its own handle with calls such as
    // GetProcAddress. A library without DllMain counts as loaded; one whose DllMain returns FALSE
    // is taken out again.
    if (DllMainFunction entry = entryOf(library); entry && !entry(handleOf(module), DLL_PROCESS_ATTACH, nullptr)) {
        m.loaded.erase(module);
        dlclose(library);
        delete module;
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    return handleOf(module);
}

}  // namespace

// Both answer as the system does when memory is short, and never throw.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE, DWORD flags) {
    try {
        if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
            Modules& m = modules();
            std::lock_guard lock(m.mutex);
            if (m.searchFlagsRefused) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        }
        if (!fileName) return load("");
        // A Windows path separates its parts with backslashes.
        std::string path = fileName;
        std::replace(path.begin(), path.end(), '\\', '/');
        // Just a bare name is looked for in the system directory: with "/opt/lib", "codec.dll"
        // becomes "/opt/lib/codec.dll". Without the flag a bare name is left to dlopen's own
        // search.
        if ((flags & LOAD_LIBRARY_SEARCH_SYSTEM32) && path.find('/') == std::string::npos) {
            char directory[MAX_PATH];
            if (GetSystemDirectoryA(directory, sizeof directory) == 0) return nullptr;
            path = std::string(directory) + "/" + path;
        }
        return load(path);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL WINAPI FreeLibrary(HMODULE handle) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    Module* module = find(m, handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--module->references > 0) return TRUE;
    // DllMain runs while the library is still open and its handle still valid; after dlclose its
    // code may be gone.
    if (DllMainFunction entry = entryOf(module->library)) entry(handle, DLL_PROCESS_DETACH, nullptr);
    m.loaded.erase(module);
    dlclose(module->library);
    delete module;
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE handle, LPCSTR name) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    Module* module = find(m, handle);
    if (!module || !name) {
        SetLastError(module ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = dlsym(module->library, name);
    if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(symbol);
}

// The path of a loaded module; of the program for a null handle or a module not loaded through LoadLibrary.
// Nothing is allocated: the path is copied under the lock, straight into the caller's buffer.
DWORD WINAPI GetModuleFileNameA(HMODULE handle, LPSTR name, DWORD size) {
    if (!name || size == 0) return 0;
    char program[kLongestPath];
    const char* path = nullptr;
    size_t length = 0;
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    if (Module* module = find(m, handle); module && !module->path.empty()) {
        path = module->path.c_str();
        length = module->path.size();
    } else {
        // readlink adds no terminator, so its result is the one source of the length.
        const ssize_t read = readlink("/proc/self/exe", program, sizeof program - 1);
        if (read <= 0) return 0;
        path = program;
        length = static_cast<size_t>(read);
    }
    // A path that is too long is cut and still terminated: with size 5, "/lib/x.so" becomes
    // "/lib", the result is 4 and the last error reports the short buffer.
    const size_t copied = std::min<size_t>(length, size - 1);
    std::memcpy(name, path, copied);
    name[copied] = 0;
    if (copied < length) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(copied);
}

DWORD WINAPI GetModuleFileNameW(HMODULE handle, LPWSTR name, DWORD size) {
    if (!name || size == 0) return 0;
    char path[kLongestPath];
    if (GetModuleFileNameA(handle, path, sizeof path) == 0) return 0;
    try {
        // The size counts wide characters, so the cut is made after the conversion, not on the
        // UTF-8 bytes.
        const std::wstring wide = qumo::posix::wideFromUtf8(path);
        const size_t copied = std::min<size_t>(wide.size(), size - 1);
        std::wmemcpy(name, wide.data(), copied);
        name[copied] = 0;
        return static_cast<DWORD>(copied);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    if (m.systemDirectory.empty()) m.systemDirectory = defaultSystemDirectory();
    const std::string& directory = m.systemDirectory;
    // A buffer too small stays untouched and the result is the size needed with the terminator; on
    // success it is the length without it. For "/opt/lib", size 8 returns 9, while size 9 copies
    // the path and returns 8.
    if (!buffer || size <= directory.size()) return static_cast<UINT>(directory.size() + 1);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return static_cast<UINT>(directory.size());
}

namespace qumo::posix {

void setSystemDirectory(const std::string& path) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    // An empty path brings back the default at the next GetSystemDirectoryA.
    m.systemDirectory = path;
}

void refuseLibrarySearchFlags(bool refused) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    // Affects just the loads that pass LOAD_LIBRARY_SEARCH_SYSTEM32, which then fail with
    // ERROR_INVALID_PARAMETER.
    m.searchFlagsRefused = refused;
}

}  // namespace qumo::posix
