#include "C_ToolMainUIDlg.h"

#include <dbt.h>

#include <cstdlib>
#include <cwchar>
#include <unordered_set>

#include "resource.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/ui/LogPaneText.h"
#include "tool/ui/PressTexts.h"
#include "tool/ui/ReplaceQuestion.h"
#include "tool/ui/ScreenPixels.h"
#include "tool/ui/SearchWords.h"
#include "tool/ui/ShownText.h"
#include "tool/ui/StatusTexts.h"
#include "tool/ui/widgets/WidgetPlacement.h"
#include "tool/ui/widgets/WidgetResources.h"

namespace {
constexpr double kBytesPerGigabyte = 1073741824.0;
constexpr COLORREF kProgressFill = RGB(40, 60, 30);
constexpr UINT kProgressEdge = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr wchar_t kPlacementSection[] = L"VYR3DownloadMainDlg";

std::wstring LoadString(UINT id)
{
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the read-only resource text instead
    // of copying it. That text need not end in a null, so the returned length bounds the copy; a
    // missing string gives an empty result.
    int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring Format(const wchar_t* pattern, double value)
{
    wchar_t buffer[64] = {};
    std::swprintf(buffer, 64, pattern, value);
    return buffer;
}
}  // namespace

// LoadIconW returns a shared icon, so nothing here has to destroy it.
C_ToolMainUIDlg::C_ToolMainUIDlg()
    : CResizableDialog(IDD_VYR3DOWNLOADTOOL_DIALOG),
      m_icon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

C_ToolMainUIDlg::~C_ToolMainUIDlg() = default;

BOOL C_ToolMainUIDlg::OnInitDialog()
{
    // The base goes first; the code below relies on the dialog's controls being there to look up.
    CResizableDialog::OnInitDialog();
    HWND window = Handle();
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    m_logoPlaceholder = Item(IDC_LOGO_PLACEHOLDER);
    m_updatePlaceholder = Item(IDC_UPDATE_PLACEHOLDER);
    m_searchEdit = Item(IDC_SEARCH_EDIT);
    m_searchButton = Item(IDC_SEARCH_BUTTON);
    m_cancelButton = Item(IDC_CANCEL_BUTTON);
    m_downloadButton = Item(IDC_DOWNLOAD_BUTTON);
    m_spacePlaceholder = Item(IDC_SPACE_PLACEHOLDER);

    m_bookTree.Attach(window, IDC_BOOK_TREE);
    // TVS_CHECKBOXES is added after the tree exists, as the control requires, and before any item
    // goes in.
    m_bookTree.ModifyTreeStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    m_bookTree.InsertColumn(0, L"所有声音文件", LVCFMT_LEFT, ScreenPixels(360));
    m_bookTree.InsertColumn(1, L"", LVCFMT_LEFT, ::GetSystemMetrics(SM_CXVSCROLL) + ScreenPixels(5));
    m_treeControl.Attach(m_bookTree.Tree());

    const DWORD listStyles = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP;
    // Holds the list by reference, so the copy made by the loop still attaches the dialog's own
    // member.
    struct ListSetup {
        CQuickList& list;
        int id;
        const wchar_t* title;
    };
    for (ListSetup setup : {ListSetup{m_selectionList, IDC_SELECTION_LIST, L"已选择"},
                            ListSetup{m_deviceList, IDC_DEVICE_LIST, L"点读笔中的文件 "}}) {
        setup.list.Attach(Item(setup.id));
        HWND list = setup.list.Handle();
        ListView_SetExtendedListViewStyle(list, listStyles);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.cx = ScreenPixels(260);
        column.pszText = const_cast<wchar_t*>(setup.title);
        ListView_InsertColumn(list, 0, &column);
        column.cx = ScreenPixels(50);
        column.pszText = const_cast<wchar_t*>(L"");
        ListView_InsertColumn(list, 1, &column);
        setup.list.SetEmptyText(L"无文件");
        setup.list.EnableToolTips(true);
    }

    m_listMode = kSelectionMode;
    CreateOverPlaceholder(m_spaceBar, window, IDC_SPACE_PLACEHOLDER);
    m_logoBar.SetBitmapId(IDB_LOGO);
    CreateOverPlaceholder(m_logoBar, window, IDC_LOGO_PLACEHOLDER);
    CreateOverPlaceholder(m_updateBar, window, IDC_UPDATE_PLACEHOLDER);
    m_infoWindow.Create(window);
    m_messageWindow.Create(window);
    // Raises the text limit before the engine starts and its reports can reach the log.
    PrepareLogPane(Item(IDC_LOG_EDIT));

    UpdateControls();
    // Comes after the controls, lists and message window are made, since reports sent to this
    // window use them all.
    StartEngine(m_facade, m_context, window);
    ToggleLogPane();
    EnableSaveRestore(kPlacementSection);
    return TRUE;
}

// Ends DoModal, which lets InitInstance go on to its cleanup.
void C_ToolMainUIDlg::OnClose() { EndDialog(IDOK); }

bool C_ToolMainUIDlg::OnCommand(WORD id, WORD code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_DOWNLOAD_BUTTON: OnDownload(); return true;
        case IDC_CANCEL_BUTTON: OnCancelDownload(); return true;
        case IDC_SEARCH_BUTTON: OnSearch(); return true;
        case IDC_LOG_TOGGLE: ToggleLogPane(); return true;
        default: break;
        }
    }
    return CResizableDialog::OnCommand(id, code, control);
}

bool C_ToolMainUIDlg::OnNotify(NMHDR* header, LRESULT& result)
{
    // A tree notification that is not a tick returns false and still reaches the base class.
    if (header->idFrom == IDC_BOOK_TREE && OnBookTreeNotify(*header, result)) return true;
    return CResizableDialog::OnNotify(header, result);
}

bool C_ToolMainUIDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_DEVICECHANGE:
        if (wParam == DBT_DEVICEARRIVAL) OnDeviceArrival(m_context);
        if (wParam == DBT_DEVICEREMOVECOMPLETE) OnDeviceRemoval(m_context);
        UpdateControls();
        result = TRUE;
        return true;
    case WM_WORK_STATUS:
        OnWorkStatus(static_cast<long>(lParam));
        return true;
    case WM_WORK_EVENT:
        OnWorkEvent();
        return true;
    case kQuickListGetCell:
        OnGetCell(*reinterpret_cast<QuickListCell*>(lParam));
        return true;
    case kQuickListClick:
        OnListClick(*reinterpret_cast<const QuickListClick*>(lParam));
        return true;
    case WM_TIMER:
        if (wParam != kTreeWorkTimer) return CResizableDialog::HandleMessage(message, wParam, lParam, result);
        ContinueBookTree();
        return true;
    case WM_SIZE: {
        bool handled = CResizableDialog::HandleMessage(message, wParam, lParam, result);
        for (HWND bar : {m_spaceBar.Handle(), m_spacePlaceholder})
            if (bar != nullptr) ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return handled;
    }
    default:
        return CResizableDialog::HandleMessage(message, wParam, lParam, result);
    }
}

// The one place the buttons, the tree and the lists' mode are set from: the
// engine's own flags and lists, read now, whatever the order in which the
// statuses that changed them arrived.
void C_ToolMainUIDlg::UpdateControls()
{
    C_CertificateRecord& flags = m_context.Certificate();
    bool running = flags.downloadRunning.load() != 0;
    // Progress is shown only while the run it belongs to goes on.
    if (!running && m_listMode == kDownloadMode) {
        m_listMode = kSelectionMode;
        m_selectionList.RedrawVisibleRows();
    }
    ::EnableWindow(m_downloadButton,
                   flags.networkAlive.load() != 0 && m_context.Store().selectionList.Count() > 0 && !running);
    ::EnableWindow(m_cancelButton, running);
    ::RedrawWindow(m_cancelButton, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::EnableWindow(m_searchButton, !running);
    // The whole column tree, so that its header follows the tree inside it.
    ::EnableWindow(m_bookTree.Handle(), !running);
    ::EnableWindow(m_deviceList.Handle(), !running);
    ::RedrawWindow(m_downloadButton, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RefreshSpace(true, false);
}

void C_ToolMainUIDlg::RefreshSpace(bool selected, bool device)
{
    if (selected) {
        // 64-bit: a selection above 2 GiB must not wrap around.
        long long bytes = 0;
        // Sizes are kept as decimal text, and text that is no number adds 0. Two records of
        // 1073741824 and 536870912 bytes sum to 1610612736, shown as 1.5.
        const C_FileDataMgr& selection = m_context.Store().selectionList;
        for (size_t i = 0; i < selection.Count(); ++i)
            bytes += std::wcstoll(selection.At(i).SizeText().c_str(), nullptr, 10);
        m_spaceBar.SetSelected(static_cast<double>(bytes) / kBytesPerGigabyte);
        ::InvalidateRect(m_spaceBar.Handle(), nullptr, FALSE);
    }
    if (device) {
        float total = 0;
        // A failed query shows an empty bar rather than the figures of a pen that has gone.
        float used = 0;
        // Reads only the drive letter; the work thread owns the rest of the record.
        if (!m_context.Device().GetSpace(total, used)) total = used = 0;
        m_spaceBar.SetTotal(total);
        ::InvalidateRect(m_spaceBar.Handle(), nullptr, FALSE);
        m_spaceBar.SetUsed(used);
        ::InvalidateRect(m_spaceBar.Handle(), nullptr, FALSE);
    }
}

void C_ToolMainUIDlg::UpdateListCount(CQuickList& list, const C_FileDataMgr& records)
{
    HWND control = list.Handle();
    ::SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    // The control is given just the number of rows; it asks for their contents through OnGetCell.
    // Painting is held back until the count is set, and the visible rows are redrawn afterwards
    // because the same count can stand for other records.
    ListView_SetItemCountEx(control, static_cast<int>(records.Count()), 0);
    ::SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    list.RedrawVisibleRows();
}

void C_ToolMainUIDlg::AppendLog(const std::wstring& text) { AppendLogLines(ShownText(text) + L"\r\n"); }

void C_ToolMainUIDlg::AppendLogLines(const std::wstring& lines)
{
    HWND log = Item(IDC_LOG_EDIT);
    ::SetFocus(log);
    AppendLogText(log, lines);
}

void C_ToolMainUIDlg::OnGetCell(QuickListCell& cell)
{
    bool selectionList = cell.list == m_selectionList.Handle();
    const C_FileDataMgr& records = selectionList ? m_context.Store().selectionList : m_deviceListShown;
    // The control can ask for a row that its list has just lost, between a change of the records
    // and the next UpdateListCount. The cell is then left untouched.
    if (cell.row < 0 || static_cast<size_t>(cell.row) >= records.Count()) return;
    const C_FileData& record = records.At(static_cast<size_t>(cell.row));
    if (selectionList) {
        cell.toolTip = L"URL: " + record.ServerName();
        if (cell.column == 0) {
            cell.text = record.DisplayPath();
        } else if (cell.column == 1 && m_listMode == kSelectionMode) {
            cell.button.shown = true;
            cell.button.style = DFCS_BUTTONPUSH | DFCS_FLAT;
            cell.button.caption = L"X";
        } else if (cell.column == 1) {
            cell.progress.shown = true;
            cell.progress.maximum = 100;
            // The bar drops the fraction while the caption rounds to two places: 45.678 fills 45
            // of 100 and reads 45.68%.
            cell.progress.value = static_cast<int>(record.Progress());
            cell.progress.fill = kProgressFill;
            cell.progress.edge = kProgressEdge;
            cell.progress.caption = Format(L"%0.2f%%", record.Progress());
        }
        return;
    }
    cell.toolTip = record.DisplayPath();
    if (cell.column == 0) {
        cell.text = FileNameOf(record.DisplayPath());
    } else if (cell.column == 1) {
        cell.button.shown = true;
        cell.button.style = DFCS_BUTTONPUSH | DFCS_FLAT;
        cell.button.caption = L"X";
    }
}

void C_ToolMainUIDlg::OnListClick(const QuickListClick& click)
{
    if (!click.onButton || m_listMode != kSelectionMode || DownloadRunning() || QuestionOpen()) return;
    C_DataStore& store = m_context.Store();
    if (click.list == m_selectionList.Handle()) {
        if (click.row < 0 || static_cast<size_t>(click.row) >= store.selectionList.Count()) return;
        C_FileData& selected = store.selectionList.At(static_cast<size_t>(click.row));
        const std::wstring serverName = selected.ServerName();
        store.selectionList.Remove(selected);
        UpdateListCount(m_selectionList, store.selectionList);
        UncheckBookItem(serverName);
        RefreshSpace(true, false);
    } else if (click.list == m_deviceList.Handle()) {
        if (click.row < 0 || static_cast<size_t>(click.row) >= m_deviceListShown.Count()) return;
        m_deviceListShown.Remove(m_deviceListShown.At(static_cast<size_t>(click.row)));
        UpdateListCount(m_deviceList, m_deviceListShown);
    }
}

void C_ToolMainUIDlg::OnSearch()
{
    // The question holds records of the selection that a search would replace.
    if (QuestionOpen()) {
        AppendLog(QuestionOpenLine());
        return;
    }
    if (DownloadRunning()) {
        AppendLog(SearchDuringDownloadLine());
        UpdateControls();
        return;
    }
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(m_searchEdit, buffer, 1024);
    std::wstring text = TrimSearchText(buffer);
    if (text.empty()) {
        AppendLog(EmptySearchLine());
        return;
    }
    C_FileDataMgr& selection = m_context.Store().selectionList;
    selection.Clear();
    UncheckAll();
    SearchTree(SearchWords(text));
    if (selection.Count() == 0) AppendLog(SearchNotFoundLine(text));
    UpdateListCount(m_selectionList, selection);
    UpdateControls();
}

void C_ToolMainUIDlg::OnDownload()
{
    if (QuestionOpen()) {
        AppendLog(QuestionOpenLine());
        ::SetWindowPos(m_question->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // Refused before any question: a question about a pen that is being read
    // would ask about lists that are about to change. A pen that is gone has
    // taken its lists (and so the question) with it; the engine says so below.
    std::wstring refused;
    const DownloadRequest engine = DownloadRefusal(m_context);
    if (m_context.Store().selectionList.Count() == 0) refused = NothingSelectedLine();
    else if (m_context.Certificate().networkAlive.load() == 0) refused = NoNetworkLine();
    else if (engine != DownloadRequest::NoPen) refused = DownloadRefusedLine(engine);
    if (!refused.empty()) {
        AppendLog(refused);
        UpdateControls();
        return;
    }

    C_DataStore& store = m_context.Store();
    ReplaceMatches matches = FindReplaceMatches(store.selectionList, m_deviceListShown);
    if (matches.lines.empty()) {
        StartDownload();
        return;
    }
    C_MessageDialog question;
    question.AddLine(LoadString(IDS_REPLACE_QUESTION));
    question.AddLine(matches.lines.substr(0, matches.lines.size() - 2));
    const unsigned emptied = m_penListsEmptied;
    // Acts on the answer before the question closes (see SetAnswerHandler).
    question.SetAnswerHandler([this, &store, &matches, emptied](INT_PTR answer) {
        m_question = nullptr;
        // The pen went (or another came) while the question was open: the
        // books it asked about are gone with their lists, and nothing starts.
        if (emptied != m_penListsEmptied) {
            AppendLog(PenChangedDuringQuestionLine());
            UpdateControls();
            return;
        }
        if (answer != IDOK) {
            // A record that matched two files is removed once.
            std::unordered_set<const C_FileData*> remembered(matches.selected.begin(), matches.selected.end());
            store.selectionList.RemoveAll(remembered);
            UncheckAll();
            CheckSelectedItems();
            UpdateListCount(m_selectionList, store.selectionList);
        }
        StartDownload();
    });
    m_question = &question;
    question.DoModal(Handle());
    m_question = nullptr;
    UpdateControls();
}

void C_ToolMainUIDlg::StartDownload()
{
    const DownloadRequest request = RequestDownload(m_context);
    if (request != DownloadRequest::Started) {
        AppendLog(DownloadRefusedLine(request));
        UpdateControls();
        return;
    }
    m_messageWindow.RemoveAllLines();
    m_listMode = kDownloadMode;
    m_selectionList.RedrawVisibleRows();
    UpdateControls();
}

void C_ToolMainUIDlg::OnCancelDownload()
{
    if (!DownloadRunning()) {
        AppendLog(NothingToCancelLine());
        UpdateControls();
        return;
    }
    m_listMode = kSelectionMode;
    m_selectionList.RedrawVisibleRows();
    m_context.Certificate().cancel.store(1);
}

void C_ToolMainUIDlg::OnWorkStatus(long code)
{
    std::wstring line = StatusLogLine(code);
    if (!line.empty()) AppendLog(line);
    C_DataStore& store = m_context.Store();
    switch (code) {
    case kStatusDeviceInUse:
        RefreshSpace(false, true);
        break;
    case kStatusNoDevice:
        ++m_penListsEmptied;
        EmptyBookTree();
        ListView_DeleteAllItems(m_selectionList.Handle());
        ListView_DeleteAllItems(m_deviceList.Handle());
        store.selectionList.Clear();
        m_deviceListShown.Clear();
        m_serverListShown.Clear();
        UpdateListCount(m_selectionList, store.selectionList);
        UpdateListCount(m_deviceList, m_deviceListShown);
        RefreshSpace(false, true);
        break;
    case kStatusUpdaterStarted:
        ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
        break;
    case kStatusBookListDone:
        m_serverListShown.CopyFrom(store.serverList);
        FillBookTree();
        break;
    case kStatusDownloadStarted:
        m_selectionList.RedrawVisibleCells(1, false);
        break;
    case kStatusDownloadProgress:
        m_selectionList.RedrawVisibleCells(1, true);
        break;
    case kStatusDownloadEnded:
        // The mode follows the flag in UpdateControls: a run asked for after
        // this one ended keeps its progress shown.
        break;
    case kStatusDeviceFilesDone:
        m_deviceListShown.CopyFrom(store.deviceList);
        ListView_DeleteAllItems(m_deviceList.Handle());
        UpdateListCount(m_deviceList, m_deviceListShown);
        ::InvalidateRect(m_deviceList.Handle(), nullptr, TRUE);
        RefreshSpace(false, true);
        break;
    default:
        break;
    }
    UpdateControls();
}

// Every event waiting is taken at once, oldest first, and the log and the
// message window change once for all of them: a flood of failures costs the
// window one update, not one per failure, so it never falls behind the
// works. The messages of the events taken here find the queue empty later.
void C_ToolMainUIDlg::OnWorkEvent()
{
    std::wstring log;
    std::vector<std::wstring> shown;
    while (std::shared_ptr<C_EventMessage> event = PopEvent(m_context)) {
        std::optional<EventLines> lines = EventTexts(event->Code(), event->Text());
        if (!lines) continue;
        log += ShownText(lines->log) + L"\r\n";
        // The reason stays in the log: the message window keeps its one line per failure.
        if (!event->Detail().empty()) log += ShownText(event->Detail()) + L"\r\n";
        if (!lines->messageWindow.empty()) shown.push_back(ShownText(lines->messageWindow));
    }
    if (log.empty()) return;
    AppendLogLines(log);
    if (!shown.empty()) ShowInMessageWindow(shown);
    UpdateControls();
}

void C_ToolMainUIDlg::ShowInMessageWindow(const std::vector<std::wstring>& lines)
{
    m_messageWindow.AddLines(lines);
    HWND box = m_messageWindow.Handle();
    ::ShowWindow(box, QuestionOpen() ? SW_SHOWNOACTIVATE : SW_SHOW);
    RECT owner = {};
    RECT own = {};
    ::GetWindowRect(Handle(), &owner);
    ::GetWindowRect(box, &own);
    int x = owner.left + ((owner.right - owner.left) - (own.right - own.left)) / 2;
    int y = owner.top + ((owner.bottom - owner.top) - (own.bottom - own.top)) / 2;
    // Both are centred over the main window with one size: over an open
    // question the message window would hide it whole, and the user would
    // see a press of Download answered by old failures only.
    if (QuestionOpen()) {
        ::SetWindowPos(box, m_question->Handle(), x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        return;
    }
    ::SetWindowPos(box, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::BringWindowToTop(box);
}
