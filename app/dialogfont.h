#pragma once

// Where the forms' font "MS Shell Dlg 2" is not installed, lets Qt draw it with a font of close widths.
// Call before the first window is created.
void substituteDialogFont();
