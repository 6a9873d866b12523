#pragma once

#include <windows.h>

// The program's module, from which the dialog and the icon are loaded.
extern HINSTANCE program_instance;
