// Resource identifiers shared by the program's code and its resource script.
#pragma once

#define IDD_REPORT 101
#define IDI_APP 102
#define IDC_REPORT_TEXT 1022
