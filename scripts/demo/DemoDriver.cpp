// Drives the running tool's main window from outside for the scripted demo
// round: waits for states with deadlines, types into and presses its controls.
//
//   DemoDriver wait-main MS            the main window is shown
//   DemoDriver wait-count ID N MS      the tree or list ID holds at least N items
//   DemoDriver type ID FILE            sets the text of control ID to the
//                                      UTF-8 text of FILE (no code page trouble)
//   DemoDriver press ID                clicks button ID
//   DemoDriver wait-dialog MS          another dialog of the tool (a question or
//                                      message) is shown (exit 2 if none comes)
//   DemoDriver answer                  presses OK in that dialog
//   DemoDriver close MS                closes the main window, waits until gone
//
// Exit code 0 when the condition held, 1 when the deadline passed.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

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

int Run(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    const std::wstring command = argv[1];
    const auto number = [&](int index) { return index < argc ? std::wcstoul(argv[index], nullptr, 10) : 0ul; };

    if (command == L"wait-main") return WaitUntil(number(2), [] { return MainWindow() != nullptr; }) ? 0 : 1;

    HWND main = MainWindow();
    if (main == nullptr) return 1;
    if (command == L"wait-count") {
        HWND view = ItemView(::GetDlgItem(main, static_cast<int>(number(2))));
        const long wanted = static_cast<long>(number(3));
        return view != nullptr && WaitUntil(number(4), [&] { return ItemCount(view) >= wanted; }) ? 0 : 1;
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
    if (command == L"wait-dialog" || command == L"answer") {
        DialogSearch search{main, 0, nullptr};
        ::GetWindowThreadProcessId(main, &search.processId);
        const bool came = WaitUntil(command == L"answer" ? 0 : number(2), [&] {
            search.found = nullptr;
            ::EnumWindows(FindOtherDialog, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        });
        if (!came) return 2;
        if (command == L"wait-dialog") return 0;
        HWND ok = ::GetDlgItem(search.found, IDOK);
        return ok != nullptr && ::PostMessageW(ok, BM_CLICK, 0, 0) ? 0 : 1;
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
