// The main window's book tree: built from the server list, ticked by the
// user or by a search, and kept in step with the selection list.
#include "C_ToolMainUIDlg.h"

#include "tool/ui/SearchWords.h"

namespace {
C_FileData* RecordOf(HWND tree, HTREEITEM item)
{
    TVITEMW data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    TreeView_GetItem(tree, &data);
    return reinterpret_cast<C_FileData*>(data.lParam);
}

std::wstring TextOf(HWND tree, HTREEITEM item)
{
    wchar_t buffer[1024] = {};
    TVITEMW data = {};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = buffer;
    data.cchTextMax = 1024;
    TreeView_GetItem(tree, &data);
    return buffer;
}

HTREEITEM FirstChild(HWND tree, HTREEITEM parent)
{
    return parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
}
}  // namespace

void C_ToolMainUIDlg::FillBookTree()
{
    HWND tree = m_bookTree.Tree();
    // The tree lays itself out and repaints once, when it is complete: done
    // for every item, a list of thousands of books keeps the window busy for minutes.
    ::SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(tree);
    m_fillChildren.clear();
    C_FileDataMgr& books = m_context.Store().serverList;
    for (size_t i = 0; i < books.Count(); ++i) {
        C_FileData& book = books.At(i);
        HTREEITEM item = InsertTreePath(book.DisplayPath(), 0, TVI_ROOT);
        if (item == TVI_ROOT) continue;  // a path without any name
        TVITEMW data = {};
        data.mask = TVIF_PARAM | TVIF_HANDLE;
        data.hItem = item;
        data.lParam = reinterpret_cast<LPARAM>(&book);
        TreeView_SetItem(tree, &data);
        TreeView_Expand(tree, item, TVE_EXPAND);
    }
    if (HTREEITEM root = TreeView_GetRoot(tree)) TreeView_Expand(tree, root, TVE_EXPAND);
    m_fillChildren.clear();
    ::SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(tree, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

HTREEITEM C_ToolMainUIDlg::InsertTreePath(const std::wstring& path, size_t position, HTREEITEM parent)
{
    while (position < path.size() && path[position] == L'/') ++position;
    if (position >= path.size()) return parent;
    size_t end = path.find(L'/', position);
    if (end == std::wstring::npos) end = path.size();
    std::wstring component = path.substr(position, end - position);

    HWND tree = m_bookTree.Tree();
    std::vector<std::pair<std::wstring, HTREEITEM>>& children = m_fillChildren[parent];
    for (const auto& child : children) {
        if (::lstrcmpiW(child.first.c_str(), component.c_str()) == 0) return InsertTreePath(path, end, child.second);
    }
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = component.data();
    insert.item.lParam = 0;
    HTREEITEM added = TreeView_InsertItem(tree, &insert);
    children.emplace_back(component, added);
    HTREEITEM last = InsertTreePath(path, end, added);
    if (parent != TVI_ROOT) TreeView_Expand(tree, parent, TVE_EXPAND);
    return last;
}

void C_ToolMainUIDlg::SelectTreeItem(HTREEITEM item, bool checked)
{
    C_FileData* book = RecordOf(m_bookTree.Tree(), item);
    if (book == nullptr) return;
    C_FileDataMgr& selection = m_context.Store().selectionList;
    C_FileData* selected = selection.FindByServerName(book->ServerName());
    if (!checked) {
        if (selected != nullptr) selection.Remove(*selected);
        return;
    }
    if (selected != nullptr) return;
    C_FileData& added = selection.AddNew();
    added.SetDisplayPath(book->DisplayPath());
    added.SetSizeText(book->SizeText());
    added.SetServerName(book->ServerName());
}

void C_ToolMainUIDlg::SetSubtreeCheck(HTREEITEM item, bool checked)
{
    HWND tree = m_bookTree.Tree();
    for (HTREEITEM child = TreeView_GetChild(tree, item); child != nullptr; child = TreeView_GetNextSibling(tree, child)) {
        TreeView_SetCheckState(tree, child, checked);
        SelectTreeItem(child, checked);
        SetSubtreeCheck(child, checked);
    }
}

void C_ToolMainUIDlg::CheckSelectedItems(HTREEITEM parent)
{
    HWND tree = m_bookTree.Tree();
    C_FileDataMgr& selection = m_context.Store().selectionList;
    for (HTREEITEM item = FirstChild(tree, parent); item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
        C_FileData* book = RecordOf(tree, item);
        if (book != nullptr && selection.FindByServerName(book->ServerName()) != nullptr)
            TreeView_SetCheckState(tree, item, TRUE);
        CheckSelectedItems(item);
    }
}

void C_ToolMainUIDlg::UncheckAll(HTREEITEM parent)
{
    HWND tree = m_bookTree.Tree();
    for (HTREEITEM item = FirstChild(tree, parent); item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
        TreeView_SetCheckState(tree, item, FALSE);
        UncheckAll(item);
    }
}

void C_ToolMainUIDlg::SearchTree(HTREEITEM first, const std::wstring& word)
{
    HWND tree = m_bookTree.Tree();
    for (HTREEITEM item = first; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
        if (LowerCase(TextOf(tree, item)).find(word) != std::wstring::npos) {
            TreeView_SetCheckState(tree, item, TRUE);
            SelectTreeItem(item, true);
            SetSubtreeCheck(item, true);
        }
        SearchTree(TreeView_GetChild(tree, item), word);
    }
}

void C_ToolMainUIDlg::UncheckBookItem(const C_FileData* record, HTREEITEM parent)
{
    if (record == nullptr) return;
    HWND tree = m_bookTree.Tree();
    for (HTREEITEM item = FirstChild(tree, parent); item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
        if (RecordOf(tree, item) == record) TreeView_SetCheckState(tree, item, FALSE);
        UncheckBookItem(record, item);
    }
}

void C_ToolMainUIDlg::OnTreeClick()
{
    HWND tree = m_bookTree.Tree();
    TVHITTESTINFO hit = {};
    ::GetCursorPos(&hit.pt);
    ::ScreenToClient(tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(tree, &hit);
    if (item == nullptr || (hit.flags & TVHT_ONITEMSTATEICON) == 0) return;
    // The control flips the box itself after this notification.
    bool checked = !TreeView_GetCheckState(tree, item);
    SelectTreeItem(item, checked);
    SetSubtreeCheck(item, checked);
    UpdateListCount(m_selectionList, m_context.Store().selectionList);
    UpdateControls();
}
