/* Resource ids of the main dialog, shared by the resource script and the
   Win32 host (which checks them against DialogControls.h at compile time).
   Plain defines only: the resource compiler reads this file too. */
#pragma once

#define IDD_SOLVANE_DIALOG 103
#define IDR_MAINFRAME 128
#define IDB_BANNER 130

#define UPDATE_NOW_BUTTON 128
#define CLOSE_BUTTON 129
#define CONTINUE_BUTTON 130
#define IDC_DOWNLOAD_PROGRESS_BAR 1002
#define LBL_MESSAGE_TEXT 1004
#define CHK_DONT_SHOW_AGAIN 1006
#define LBL_DOWNLOAD_PROGRESS 1008
#define LBL_SERVER_VERSION_TEXT 1010
#define LBL_SERVER_VERSION 1013
#define linkLable 1015
#define linkMajorUpgrade 1016
#define IDC_MAJOR_UPGRADE_GROUP 1017
#define lblImportantHint 1018
#define lblMajorUpgradeText 1019
#define radDontShowAgainMajorUpgradePopup 1022
#define radRemindMeLaterMajorUpgradePopup 1023
#define radInstallNowMajorUpgradePopup 1024
/* A second control named linkMajorUpgrade; in the template, never used. */
#define linkMajorUpgradeUnused 1025
#define linkMajorUpgradePopup 1026
