#pragma once

// Where the forms' font "MS Shell Dlg 2" is not installed, lets Qt draw it with a font of close widths.
// Runs by itself as the application object is created, in every program that links the main window;
// does nothing on Windows.
void substituteDialogFont();
