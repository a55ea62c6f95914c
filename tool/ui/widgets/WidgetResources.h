#pragma once
// Resource ids of the window widgets.
#define IDD_SPLASH_WINDOW 134
#define IDB_LOGO 136
#define IDD_MESSAGE_DIALOG 137
#define IDC_WIDGET_TEXT 1019
