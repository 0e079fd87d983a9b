#include "Program.h"

#include "Pages.h"
#include "fProgress.h"
#include "fZerboltdemomain.h"

TfrmZerboltdemomain *frmZerboltdemomain = nullptr;

TfrmZerboltdemomain *createForms()
{
    frmZerboltdemomain = new TfrmZerboltdemomain;
    frmZerboltdemomain->setAttribute(Qt::WA_DeleteOnClose, false);
    frmProgress = new TfrmProgress(frmZerboltdemomain);
    createNetDialogs(*frmZerboltdemomain);
    return frmZerboltdemomain;
}
