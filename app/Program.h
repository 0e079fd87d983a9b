#pragma once
class TfrmZerboltdemomain;
extern TfrmZerboltdemomain *frmZerboltdemomain;

// What the program sets on the application object before any window exists:
// its name (the caption of error boxes, never appended to window captions)
// and a font fallback for the full-width and Chinese texts.
void setUpApplication();

// Creates the main window and then every dialog, in the program's order.
// The caller owns the application object and the message loop.
TfrmZerboltdemomain *createForms();
