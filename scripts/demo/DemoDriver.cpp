// Drives the running tool's main window, and the installer's pages, from
// outside for the scripted demo round: waits for states with deadlines,
// types into and presses their controls.
//
//   DemoDriver wait-main MS            the main window is shown
//   DemoDriver wait-count ID N MS      the tree or list ID holds at least N items
//   DemoDriver wait-empty ID MS        the tree or list ID holds no item
//   DemoDriver wait-enabled ID MS      control ID (and the tree or list inside it)
//                                      takes input again
//   DemoDriver type ID FILE            sets the text of control ID to the
//                                      UTF-8 text of FILE (no code page trouble)
//   DemoDriver press ID                clicks button ID
//   DemoDriver wait-dialog MS          another dialog of the tool (a question or
//                                      message) is shown (exit 2 if none comes)
//   DemoDriver answer [ID]             presses button ID (default OK) in that dialog
//   DemoDriver rect main|dialog        prints "x y width height" of the main
//                                      window, or of the other dialog, on the screen
//   DemoDriver pull-pen LETTER         takes the drive away, as pulling the pen
//                                      out would, and tells the main window
//   DemoDriver close MS                closes the main window, waits until gone
//
// Without the tool, for the installer's pages:
//   DemoDriver wait-front MS           a dialog of any program is shown
//   DemoDriver wait-front-control ID MS  the frontmost dialog shows a control ID
//   DemoDriver rect front              prints where the frontmost dialog is
//   DemoDriver press-front ID          clicks button ID of the frontmost dialog
//   DemoDriver wait-front-gone MS      no dialog of any program is shown
//
// Exit code 0 when the condition held, 1 when the deadline passed.
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RemovableDrives.h"

namespace {

constexpr wchar_t kMainCaption[] = L"DownloadTool";
constexpr wchar_t kDialogClass[] = L"#32770";

template <typename Condition>
bool WaitUntil(DWORD timeoutMs, Condition condition) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(100);
    }
}

HWND MainWindow() {
    HWND window = ::FindWindowW(kDialogClass, kMainCaption);
    return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

bool ReadUtf8File(const wchar_t* path, std::wstring& text) {
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char bytes[1024];
    DWORD length = 0;
    const BOOL read = ::ReadFile(file, bytes, sizeof bytes, &length, nullptr);
    ::CloseHandle(file);
    if (!read) return false;
    while (length > 0 && (bytes[length - 1] == '\n' || bytes[length - 1] == '\r')) --length;
    text.assign(length, L'\0');
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(length), &text[0],
                                            static_cast<int>(length));
    text.resize(count > 0 ? count : 0);
    return true;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

struct Search {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK FindClass(HWND child, LPARAM parameter) {
    Search* search = reinterpret_cast<Search*>(parameter);
    if (ClassOf(child) != search->className) return TRUE;
    search->found = child;
    return FALSE;
}

// The control itself, or the tree or list inside a composite control.
HWND ItemView(HWND control) {
    for (const wchar_t* name : {WC_TREEVIEWW, WC_LISTVIEWW}) {
        if (ClassOf(control) == name) return control;
        Search search{name, nullptr};
        ::EnumChildWindows(control, FindClass, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
    }
    return nullptr;
}

long ItemCount(HWND view) {
    DWORD_PTR count = 0;
    const UINT message = ClassOf(view) == WC_TREEVIEWW ? TVM_GETCOUNT : LVM_GETITEMCOUNT;
    if (!::SendMessageTimeoutW(view, message, 0, 0, SMTO_ABORTIFHUNG, 2000, &count)) return -1;
    return static_cast<long>(count);
}

struct DialogSearch {
    HWND main;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM parameter) {
    DialogSearch* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId || window == search->main || !::IsWindowVisible(window) ||
        ClassOf(window) != kDialogClass)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND OtherDialog(HWND main) {
    DialogSearch search{main, 0, nullptr};
    ::GetWindowThreadProcessId(main, &search.processId);
    ::EnumWindows(FindOtherDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Sent, not posted: only a sent notification carries its volume record
// into the other process.
bool TellPenRemoved(HWND main, wchar_t letter) {
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << (::towupper(letter) - L'A');
    DWORD_PTR answer = 0;
    return ::SendMessageTimeoutW(main, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume),
                                 SMTO_ABORTIFHUNG, 10000, &answer) != 0;
}

BOOL CALLBACK FindFrontDialog(HWND window, LPARAM parameter) {
    if (!::IsWindowVisible(window) || ClassOf(window) != kDialogClass) return TRUE;
    *reinterpret_cast<HWND*>(parameter) = window;
    return FALSE;
}

// The topmost visible dialog of any program (windows are listed top first).
HWND FrontDialog() {
    HWND found = nullptr;
    ::EnumWindows(FindFrontDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct ControlSearch {
    int id;
    bool found;
};

BOOL CALLBACK FindShownControl(HWND child, LPARAM parameter) {
    ControlSearch* search = reinterpret_cast<ControlSearch*>(parameter);
    if (::GetDlgCtrlID(child) != search->id || !::IsWindowVisible(child)) return TRUE;
    search->found = true;
    return FALSE;
}

// Whether the dialog, or a page inside it, shows a control with the id.
bool ShowsControl(HWND dialog, int id) {
    ControlSearch search{id, false};
    if (dialog != nullptr) ::EnumChildWindows(dialog, FindShownControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int PrintRect(HWND window) {
    RECT rect{};
    if (window == nullptr || !::GetWindowRect(window, &rect)) return 1;
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return 0;
}

int Run(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    const std::wstring command = argv[1];
    const auto number = [&](int index) { return index < argc ? std::wcstoul(argv[index], nullptr, 10) : 0ul; };

    if (command == L"wait-main") return WaitUntil(number(2), [] { return MainWindow() != nullptr; }) ? 0 : 1;
    if (command == L"wait-front") return WaitUntil(number(2), [] { return FrontDialog() != nullptr; }) ? 0 : 1;
    if (command == L"wait-front-control") {
        const int id = static_cast<int>(number(2));
        return WaitUntil(number(3), [id] { return ShowsControl(FrontDialog(), id); }) ? 0 : 1;
    }
    if (command == L"wait-front-gone") return WaitUntil(number(2), [] { return FrontDialog() == nullptr; }) ? 0 : 1;
    if (command == L"rect" && argc == 3 && std::wstring(argv[2]) == L"front") return PrintRect(FrontDialog());
    if (command == L"press-front" && argc == 3) {
        HWND dialog = FrontDialog();
        HWND button = dialog != nullptr ? ::GetDlgItem(dialog, static_cast<int>(number(2))) : nullptr;
        return button != nullptr && ::PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 1;
    }

    HWND main = MainWindow();
    if (main == nullptr) return 1;
    if (command == L"wait-count") {
        HWND view = ItemView(::GetDlgItem(main, static_cast<int>(number(2))));
        const long wanted = static_cast<long>(number(3));
        return view != nullptr && WaitUntil(number(4), [&] { return ItemCount(view) >= wanted; }) ? 0 : 1;
    }
    if (command == L"wait-empty") {
        HWND view = ItemView(::GetDlgItem(main, static_cast<int>(number(2))));
        return view != nullptr && WaitUntil(number(3), [&] { return ItemCount(view) == 0; }) ? 0 : 1;
    }
    if (command == L"wait-enabled") {
        HWND control = ::GetDlgItem(main, static_cast<int>(number(2)));
        HWND view = ItemView(control);
        return control != nullptr && WaitUntil(number(3), [&] {
                   return ::IsWindowEnabled(control) && (view == nullptr || ::IsWindowEnabled(view));
               }) ? 0 : 1;
    }
    if (command == L"type" && argc == 4) {
        HWND edit = ::GetDlgItem(main, static_cast<int>(number(2)));
        std::wstring text;
        if (edit == nullptr || !ReadUtf8File(argv[3], text)) return 1;
        return ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) ? 0 : 1;
    }
    if (command == L"press") {
        // Posted: a press that opens a modal question must not block the driver.
        HWND button = ::GetDlgItem(main, static_cast<int>(number(2)));
        return button != nullptr && ::PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 1;
    }
    if (command == L"wait-dialog") {
        return WaitUntil(number(2), [&] { return OtherDialog(main) != nullptr; }) ? 0 : 2;
    }
    if (command == L"answer") {
        HWND dialog = OtherDialog(main);
        HWND button = dialog != nullptr ? ::GetDlgItem(dialog, argc > 2 ? static_cast<int>(number(2)) : IDOK) : nullptr;
        return button != nullptr && ::PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 1;
    }
    if (command == L"rect" && argc == 3) return PrintRect(std::wstring(argv[2]) == L"dialog" ? OtherDialog(main) : main);
    if (command == L"pull-pen" && argc == 3) {
        return RemoveDriveLetter(argv[2][0]) && TellPenRemoved(main, argv[2][0]) ? 0 : 1;
    }
    if (command == L"close") {
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        return WaitUntil(number(2), [&] { return !::IsWindow(main); }) ? 0 : 1;
    }
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    return Run(argc, argv);
}
