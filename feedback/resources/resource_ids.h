// Resource ids of the feedback window: strings, the icon menu and the dialogs of the resource
// module (the language resource file before Vista, the plug-in module itself from Vista on) and
// the filmstrip, which is always in the plug-in module. Included by resource scripts too, so
// only #defines here.
#pragma once

#define IDB_FEEDBACK_FILMSTRIP          114

// The icon's context menu; its first submenu is the popup.
#define IDR_ICON_MENU_RESOURCE          303
#define IDM_HELP                        32783
#define IDM_START_VKR                   32784
#define IDM_ADD_PROFILE                 32785
#define IDM_EDIT_PROFILE                32786

// The dialogs and their icon.
#define IDI_DIALOG_ICON                 111
#define IDD_CHOOSE_MANIFEST             903
#define IDC_FORM_LIST                   905
#define IDD_ICON_SETTINGS               906
#define IDC_PROMPTS_ON                  907
#define IDC_NO_PROMPT_HERE              908
#define IDC_PROMPTS_OFF                 909

// Icon menu texts.
#define IDS_MENU_NO_FINGERS             40000
#define IDS_MENU_TRAIN_PAGE             40001
#define IDS_MENU_PROMPTS_OFF            40006
#define IDS_MENU_NO_PROMPT_HERE         40128
#define IDS_MENU_FILL_IN                40135
#define IDS_MENU_EDIT_LOGON             40136
#define IDS_MENU_TRAIN_SITE_FORMAT      40137
#define IDS_MENU_DASHBOARD              40138
#define IDS_MENU_ICON_SETTINGS          40139

// Training-prompt balloon: normal mode, personal mode with and without the sensor active.
#define IDS_TRAINING_TITLE              40002
#define IDS_TRAINING_TEXT               40003
#define IDS_TRAINING_SENSOR_TITLE       40131
#define IDS_TRAINING_SENSOR_TEXT        40132
#define IDS_TRAINING_PERSONAL_TITLE     40133
#define IDS_TRAINING_PERSONAL_TEXT      40134

// Scan-quality balloon texts, for scan qualities 2, 3, 4 and 5 or more.
#define IDS_SCAN_QUALITY_2              40123
#define IDS_SCAN_QUALITY_3              40124
#define IDS_SCAN_QUALITY_4              40125
#define IDS_SCAN_QUALITY_5              40126

// Form-choice dialog: second half of the text of a form without a choose-name.
#define IDS_FORM_WITHOUT_NAME           40130
