/*
 * Keeps a registry in memory and serves the Windows Reg calls from it. The A and W entry points
 * convert names and text to common forms, then share one routine per operation, which takes the
 * registry's lock, resolves the handle to a key and works on that key's maps. Text data is stored
 * as UTF-16 and converted back to the caller's flavour on the way out. An open handle is a heap
 * object whose address is the HKEY; it shares ownership of its key, so a key removed from the tree
 * lives on, marked deleted, until its last handle closes. HKEY_PERFORMANCE_DATA has no key here
 * and is answered apart.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/memory_shortage.h"
#include "platform/posix/performance_data.h"
#include "platform/posix/runtime.h"
#include "platform/posix/text.h"
#include "platform/posix/win_registry.h"

namespace {

// Names that differ only in case are one map entry, which keeps the spelling it was first stored
// with.
struct IgnoringCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return qumo::posix::compareIgnoringCase(a, b) < 0;
    }
};

struct Value {
    DWORD type;
    std::vector<BYTE> data;  // text types as UTF-16
};

struct Key {
    std::wstring keyClass;
    std::map<std::wstring, Value, IgnoringCase> values;
    std::map<std::wstring, std::shared_ptr<Key>, IgnoringCase> children;
    // Set when the key leaves the tree, so that handles still open on it stop resolving.
    bool deleted = false;
};

struct Handle {
    std::shared_ptr<Key> key;
    REGSAM access;
};

struct Registry {
    std::mutex mutex;
    std::map<HKEY, std::shared_ptr<Key>> roots;
    std::set<Handle*> handles;

    Registry() { reset(); }
    // Open handles stay in the set, so they can still be closed after a reset. Outside the
    // constructor the caller must hold the lock.
    void reset() {
        roots.clear();
        for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_DYN_DATA}) {
            roots[root] = std::make_shared<Key>();
        }
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

bool isTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Empty parts vanish: "\A\\B\" gives A and B, and an empty path gives no parts, which makes
// createKey and openKey hand out a new handle to the parent itself.
std::vector<std::wstring> components(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : path) {
        if (c != L'\\') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The key behind a handle, with the rights it was opened with; null for a handle that is not open. The caller holds
// the registry's lock.
std::shared_ptr<Key> resolve(Registry& r, HKEY key, REGSAM* access) {
    // Predefined keys come first since their values are not addresses of Handle objects.
    if (auto root = r.roots.find(key); root != r.roots.end()) {
        *access = KEY_ALL_ACCESS;
        return root->second;
    }
    auto* handle = reinterpret_cast<Handle*>(key);
    // The set is searched first because the value may be stale or arbitrary; the short-circuit
    // then keeps it from being dereferenced.
    if (!r.handles.contains(handle) || handle->key->deleted) return nullptr;
    *access = handle->access;
    return handle->key;
}

HKEY open(Registry& r, std::shared_ptr<Key> key, REGSAM access) {
    auto handle = std::make_unique<Handle>(Handle{std::move(key), access});
    // The unique_ptr still owns the handle here, so it is freed if the insertion throws.
    r.handles.insert(handle.get());
    return reinterpret_cast<HKEY>(handle.release());
}

LSTATUS createKey(HKEY parent, const std::wstring& path, const std::wstring& keyClass, REGSAM access, PHKEY result,
                  LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (parent == HKEY_PERFORMANCE_DATA) return ERROR_ACCESS_DENIED;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    REGSAM parentAccess = 0;
    std::shared_ptr<Key> key = resolve(r, parent, &parentAccess);
    if (!key) return ERROR_INVALID_HANDLE;
    bool created = false;
    for (const std::wstring& part : components(path)) {
        // Indexing adds a null pointer for a part that does not exist yet, and that null is what
        // tells a new key from an old one.
        auto& child = key->children[part];
        if (!child) {
            child = std::make_shared<Key>();
            // Each key made along the path gets the class, while one that existed keeps its own.
            child->keyClass = keyClass;
            created = true;
        }
        key = child;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = open(r, key, access);
    return ERROR_SUCCESS;
}

LSTATUS openKey(HKEY parent, const std::wstring& path, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // The pseudo key serves as its own handle; queryValue recognizes it and RegCloseKey accepts it
    // without releasing anything.
    if (parent == HKEY_PERFORMANCE_DATA) {
        *result = HKEY_PERFORMANCE_DATA;
        return ERROR_SUCCESS;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    REGSAM parentAccess = 0;
    std::shared_ptr<Key> key = resolve(r, parent, &parentAccess);
    if (!key) return ERROR_INVALID_HANDLE;
    for (const std::wstring& part : components(path)) {
        auto child = key->children.find(part);
        if (child == key->children.end()) return ERROR_FILE_NOT_FOUND;
        key = child->second;
    }
    *result = open(r, key, access);
    return ERROR_SUCCESS;
}

// Hands out `bytes` the way every registry read does: the length always, the bytes only when they fit.
LSTATUS answer(const std::vector<BYTE>& bytes, DWORD type, LPDWORD typeOut, LPBYTE data, LPDWORD size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (typeOut) *typeOut = type;
    if (!size) return ERROR_SUCCESS;
    // Read before it is overwritten: for 10 bytes and a buffer of 4, the caller gets a size of 10
    // and ERROR_MORE_DATA, with the buffer untouched. A null data asks for the length alone.
    const DWORD available = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (available < bytes.size()) return ERROR_MORE_DATA;
    std::copy(bytes.begin(), bytes.end(), data);
    return ERROR_SUCCESS;
}

// Runs `use` on the key behind a handle, under the registry's lock, once the handle is found open with `needed`.
template <class Use>
LSTATUS withKey(HKEY key, REGSAM needed, Use use) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    REGSAM access = 0;
    std::shared_ptr<Key> found = resolve(r, key, &access);
    if (!found) return ERROR_INVALID_HANDLE;
    if ((access & needed) != needed) return ERROR_ACCESS_DENIED;
    // The lock is still held and is not recursive, so use must not call anything that takes it
    // again.
    return use(*found);
}

// Looks a value up; `convert` gives a text value the bytes that the caller's flavour expects.
template <class Convert>
LSTATUS queryValue(HKEY key, const std::wstring& name, LPDWORD type, LPBYTE data, LPDWORD size, Convert convert) {
    // The value name carries the counter list here, and this branch runs without the registry's
    // lock.
    if (key == HKEY_PERFORMANCE_DATA) {
        return answer(qumo::posix::performanceData(name), REG_BINARY, type, data, size);
    }
    return withKey(key, KEY_QUERY_VALUE, [&](Key& found) -> LSTATUS {
        auto value = found.values.find(name);
        if (value == found.values.end()) return ERROR_FILE_NOT_FOUND;
        const Value& v = value->second;
        // Conversion comes before the size check, so the length reported is that of the converted
        // text: a euro sign takes two bytes in store and three through the A call.
        return answer(isTextType(v.type) ? convert(v.data) : v.data, v.type, type, data, size);
    });
}

LSTATUS setValue(HKEY key, const std::wstring& name, Value value) {
    return withKey(key, KEY_SET_VALUE, [&](Key& found) -> LSTATUS {
        found.values[name] = std::move(value);
        return ERROR_SUCCESS;
    });
}

LSTATUS deleteValue(HKEY key, const std::wstring& name) {
    return withKey(key, KEY_SET_VALUE, [&](Key& found) -> LSTATUS {
        return found.values.erase(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

// A name for an enumeration, with its terminator; its length is reported without it.
LSTATUS giveName(const std::wstring& source, LPWSTR name, LPDWORD nameSize) {
    // "abc" needs room for 4 characters and reports 3; when it does not fit, the name and its size
    // are left alone.
    if (source.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    std::copy(source.begin(), source.end(), name);
    name[source.size()] = 0;
    *nameSize = static_cast<DWORD>(source.size());
    return ERROR_SUCCESS;
}

void markDeleted(Key& key) {
    key.deleted = true;
    // Descendants are marked too, since handles may be open on them and would otherwise keep
    // working on a detached subtree.
    for (auto& [name, child] : key.children) markDeleted(*child);
}

LSTATUS deleteKey(HKEY parent, const std::wstring& path, bool tree) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    REGSAM access = 0;
    std::shared_ptr<Key> key = resolve(r, parent, &access);
    if (!key) return ERROR_INVALID_HANDLE;
    const std::vector<std::wstring> parts = components(path);
    // The path has to name a child, because deletion works by erasing an entry from the parent's
    // map.
    if (parts.empty()) return tree ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto child = key->children.find(parts[i]);
        if (child == key->children.end()) return ERROR_FILE_NOT_FOUND;
        key = child->second;
    }
    auto target = key->children.find(parts.back());
    if (target == key->children.end()) return ERROR_FILE_NOT_FOUND;
    // Subkeys block a plain deletion; values do not.
    if (!tree && !target->second->children.empty()) return ERROR_ACCESS_DENIED;
    // Marking goes first, as erase drops the tree's reference and invalidates target.
    markDeleted(*target->second);
    key->children.erase(target);
    return ERROR_SUCCESS;
}

// Null counts as the empty string, which as a subkey path means the key itself and as a value name
// is an ordinary map entry.
std::wstring wide(LPCSTR text) { return text ? qumo::posix::wideFromUtf8(text) : std::wstring(); }
std::wstring wide(LPCWSTR text) { return text ? std::wstring(text) : std::wstring(); }

// Text data of a W call: `size` bytes of WCHARs, stored as the same characters in UTF-16.
Value textFromWide(DWORD type, const BYTE* data, DWORD size) {
    // A trailing partial character is dropped: with 4-byte WCHARs, 14 bytes give 3 characters. A
    // terminator is stored only if size counts it.
    std::wstring characters(size / sizeof(WCHAR), L'\0');
    if (data) std::memcpy(characters.data(), data, characters.size() * sizeof(WCHAR));
    return {type, qumo::posix::utf16FromWide(characters)};
}

Value textFromUtf8(DWORD type, const BYTE* data, DWORD size) {
    // Built from the length rather than up to the first zero, so the inner terminators of
    // REG_MULTI_SZ survive.
    const std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    return {type, qumo::posix::utf16FromWide(qumo::posix::wideFromUtf8(bytes))};
}

std::vector<BYTE> wideBytes(const std::vector<BYTE>& utf16) {
    const std::wstring text = qumo::posix::wideFromUtf16(utf16.data(), utf16.size());
    const auto* begin = reinterpret_cast<const BYTE*>(text.data());
    return {begin, begin + text.size() * sizeof(WCHAR)};
}

std::vector<BYTE> utf8Bytes(const std::vector<BYTE>& utf16) {
    const std::string text = qumo::posix::utf8FromWide(qumo::posix::wideFromUtf16(utf16.data(), utf16.size()));
    return {text.begin(), text.end()};
}

// Supplies ERROR_NOT_ENOUGH_MEMORY as the answer for a shortage; the Reg calls here, except
// RegCloseKey, do their work through it.
template <class Call>
LSTATUS guarded(Call call) {
    return qumo::posix::answerShortage<LSTATUS>(ERROR_NOT_ENOUGH_MEMORY, call);
}

}  // namespace

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR keyClass, DWORD, REGSAM access, void*,
                               PHKEY result, LPDWORD disposition) {
    return guarded(
        [&]() -> LSTATUS { return createKey(key, wide(subKey), wide(keyClass), access, result, disposition); });
}
LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR keyClass, DWORD, REGSAM access, void*,
                               PHKEY result, LPDWORD disposition) {
    return guarded(
        [&]() -> LSTATUS { return createKey(key, wide(subKey), wide(keyClass), access, result, disposition); });
}
LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    return guarded([&]() -> LSTATUS { return openKey(key, wide(subKey), access, result); });
}
LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    return guarded([&]() -> LSTATUS { return openKey(key, wide(subKey), access, result); });
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (key == HKEY_PERFORMANCE_DATA || r.roots.contains(key)) return ERROR_SUCCESS;
    auto* handle = reinterpret_cast<Handle*>(key);
    // Erasing doubles as the check: a handle that is no longer in the set gives
    // ERROR_INVALID_HANDLE and is not deleted again.
    if (!r.handles.erase(handle)) return ERROR_INVALID_HANDLE;
    delete handle;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    return guarded([&]() -> LSTATUS { return queryValue(key, wide(name), type, data, size, utf8Bytes); });
}
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    return guarded([&]() -> LSTATUS { return queryValue(key, wide(name), type, data, size, wideBytes); });
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    return guarded([&]() -> LSTATUS {
        // Null data with a size of zero passes and stores an empty value.
        if (!data && size) return ERROR_INVALID_PARAMETER;
        Value value = isTextType(type) ? textFromUtf8(type, data, size) : Value{type, {data, data + size}};
        return setValue(key, wide(name), std::move(value));
    });
}
LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    return guarded([&]() -> LSTATUS {
        if (!data && size) return ERROR_INVALID_PARAMETER;
        Value value = isTextType(type) ? textFromWide(type, data, size) : Value{type, {data, data + size}};
        return setValue(key, wide(name), std::move(value));
    });
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name) {
    return guarded([&] { return deleteValue(key, wide(name)); });
}
LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR name) {
    return guarded([&] { return deleteValue(key, wide(name)); });
}
LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    return guarded([&] { return deleteKey(key, wide(subKey), false); });
}
LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    return guarded([&] { return deleteKey(key, wide(subKey), false); });
}
LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    return guarded([&] { return deleteKey(key, wide(subKey), true); });
}

LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR, LPDWORD,
                             FILETIME*) {
    return guarded([&]() -> LSTATUS {
        if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
        return withKey(key, KEY_ENUMERATE_SUB_KEYS, [&](Key& found) -> LSTATUS {
            // Positions follow the map's case-blind order and shift on change: after the key at
            // index 0 is deleted, the next one takes index 0.
            if (index >= found.children.size()) return ERROR_NO_MORE_ITEMS;
            return giveName(std::next(found.children.begin(), index)->first, name, nameSize);
        });
    });
}

LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                             LPDWORD size) {
    return guarded([&]() -> LSTATUS {
        if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
        return withKey(key, KEY_QUERY_VALUE, [&](Key& found) -> LSTATUS {
            if (index >= found.values.size()) return ERROR_NO_MORE_ITEMS;
            const auto& [valueName, value] = *std::next(found.values.begin(), index);
            // On success nameSize has become the name's length, even if the data then turns out
            // not to fit, so a retry has to restore it first. After "Path" it is 4, but 5 are
            // needed.
            const LSTATUS status = giveName(valueName, name, nameSize);
            if (status != ERROR_SUCCESS) return status;
            return answer(isTextType(value.type) ? wideBytes(value.data) : value.data, value.type, type, data, size);
        });
    });
}

namespace qumo::posix {

void clearRegistry() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Roots are marked as well, because a handle opened with an empty path holds the old root
    // itself, which reset is about to replace.
    for (auto& [root, key] : r.roots) markDeleted(*key);
    r.reset();
}

}  // namespace qumo::posix
