// Resource and control ids of the Windows front end, shared by the resource
// script and the code. The ids of the two dialog templates, their controls,
// the program icon and the folder picture are the program's own of old;
// those above 1020 and the menu commands are new to this front end.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_QUILLET_DIALOG 102
#define IDR_MAINFRAME 133
#define IDI_FOLDER 140
#define IDR_MAIN_MENU 150

#define IDC_IMPORT 1000
#define IDC_MOVIE_LIST 1001
#define IDC_EXTRACT 1002
#define IDC_PREVIEW_AREA 1007
#define IDC_BROWSE 1012
#define IDC_OUTPUT_FOLDER 1013
#define IDC_SAVE_TO_LABEL 1014
#define IDC_VERSION_VALUE 1015
#define IDC_SIZE_VALUE 1016
#define IDC_COMPRESSION_VALUE 1017
#define IDC_FRAME_SIZE_VALUE 1018
#define IDC_FRAME_RATE_VALUE 1019
#define IDC_FRAME_COUNT_VALUE 1020
#define IDC_PLAY 1021
#define IDC_EXACT_COPIES 1022
#define IDC_LAYOUT_LABEL 1023
#define IDC_LAYOUT_VALUE 1024
#define IDC_BUSY_STATUS 1025
#define IDC_BUSY_PROGRESS 1026
#define IDC_PREVIEW_HINT 1027

#define IDC_ABOUT_ICON 1100
#define IDC_ABOUT_BUILD_NUMBER 1101

// The About entry of the system menu: a system command's low four bits
// must be zero.
#define ID_ABOUT_BOX 0x0010
// Menu commands: the languages offered, from the first one up.
#define ID_LANGUAGE_FIRST 2000
#define ID_LANGUAGE_LAST 2099
// The Play button's menu when a program is associated with movies.
#define ID_PLAY_IN_BROWSER 2100
#define ID_PLAY_WITH_ASSOCIATED 2101
