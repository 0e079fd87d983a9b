#pragma once
class TfrmZerboltdemomain;
extern TfrmZerboltdemomain *frmZerboltdemomain;

// Creates the main window and then every dialog, in the program's order.
// The caller owns the application object and the message loop.
TfrmZerboltdemomain *createForms();
