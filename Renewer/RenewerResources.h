#pragma once
// Resource identifiers of the updater, shared by its .rc file and its code.

#define IDR_MAINFRAME 128
#define IDD_RENEWER_DIALOG 102
