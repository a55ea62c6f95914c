/*
 * One move-only owner template does the work, and a small traits type per kind of handle tells it
 * the empty value, which values count as open and which call closes them. Ownership moves by
 * release and reset, so at most one owner closes a given handle. ComApartment applies the same
 * idea to COM initialization, tied to a scope.
 */
#pragma once
// Owners for platform handles: a handle is closed in exactly one place, the
// owner's destructor, on every path.
#include <windows.h>
#include <utility>

template <class Handle, class Traits>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : m_h(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The source is left at the empty value, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // Without this test a self-move would do needless work; otherwise the old handle is closed
        // before the new one is stored.
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const { return m_h; }
    explicit operator bool() const { return Traits::IsValid(m_h); }
    // The caller must close the returned handle from now on.
    Handle release() { return std::exchange(m_h, Traits::Invalid()); }
    void reset(Handle h = Traits::Invalid()) {
        // Closes before storing, so h must not be the handle already held: it would be closed and
        // then kept.
        if (Traits::IsValid(m_h)) Traits::Close(m_h);
        m_h = h;
    }
    // For out-parameters of platform calls: releases the old value first.
    Handle* put() { reset(); return &m_h; }

private:
    Handle m_h = Traits::Invalid();
};

struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    // Platform calls report failure with either value, CreateEvent with null and CreateFile with
    // INVALID_HANDLE_VALUE, so neither is closed.
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;

// File handles use INVALID_HANDLE_VALUE as their empty value.
struct FileHandleTraits {
    // An empty owner's get() thus equals what a failed CreateFile returns, and code comparing with
    // INVALID_HANDLE_VALUE keeps working.
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueFileHandle = UniqueHandle<HANDLE, FileHandleTraits>;

// Meant for opened keys; a predefined root such as HKEY_CURRENT_USER would also count as valid and
// be closed.
struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static bool IsValid(HKEY h) { return h != nullptr; }
    static void Close(HKEY h) { ::RegCloseKey(h); }
};
using UniqueRegKey = UniqueHandle<HKEY, RegKeyTraits>;

struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static bool IsValid(HMODULE h) { return h != nullptr; }
    // Drops one reference; code and data of the module must not be used after the last one goes.
    static void Close(HMODULE h) { ::FreeLibrary(h); }
};
using UniqueModule = UniqueHandle<HMODULE, ModuleTraits>;

struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    // Search handles from FindFirstFile need FindClose; CloseHandle is not for them.
    static void Close(HANDLE h) { ::FindClose(h); }
};
using UniqueFindHandle = UniqueHandle<HANDLE, FindHandleTraits>;

// Memory the platform allocated with LocalAlloc and handed to the caller.
template <class T>
struct LocalMemoryTraits {
    static T Invalid() { return nullptr; }
    static bool IsValid(T p) { return p != nullptr; }
    // T is itself a pointer type, such as PWSTR, not the type pointed to.
    static void Close(T p) { ::LocalFree(p); }
};
template <class T>
using UniqueLocalMemory = UniqueHandle<T, LocalMemoryTraits<T>>;

template <class T>
struct GdiObjectTraits {
    static T Invalid() { return nullptr; }
    static bool IsValid(T h) { return h != nullptr; }
    // Deselect the object from its device context before the owner ends, since DeleteObject fails
    // on a selected pen, brush, font or bitmap.
    static void Close(T h) { ::DeleteObject(h); }
};
template <class T>
using UniqueGdiObject = UniqueHandle<T, GdiObjectTraits<T>>;

// Balances a successful CoInitializeEx on this thread.
class ComApartment {
public:
    explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED)
        : m_ok(SUCCEEDED(::CoInitializeEx(nullptr, model))) {}
    // Must run on the constructing thread; declare the apartment before any COM pointers in a
    // scope, so that they are released first.
    ~ComApartment() { if (m_ok) ::CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok() const { return m_ok; }
private:
    bool m_ok;
};
