#pragma once
// Dialog templates and controls of the book plug-in.
#define IDD_FOLIOFETCH_DOWNLOAD 20000
#define IDC_DOWNLOAD 20000
#define IDC_BOOK_LIST 20002
#define IDD_FOLIOFETCH_PROGRESS 129
#define IDC_PROGRESS_BAR 1004
#define IDC_PROGRESS_TEXT 1005
