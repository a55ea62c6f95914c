#pragma once
// A dialog with one control of each kind the window kits work on.
#define IDD_KITS_TEST 200
#define IDC_TEST_TREE 1009
#define IDC_TEST_LIST 1010
#define IDC_TEST_EDIT 1012
#define IDC_TEST_BUTTON 1015
#define IDC_TEST_STATIC 1020
