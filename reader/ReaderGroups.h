// The reader subsystem's handler groups, each a child of the main window.
// A group is found by its type: group<SerialConnection>(w).
#pragma once
#include "app/fZerboltdemomain.h"

#include <stdexcept>

template <class G> G &group(const TfrmZerboltdemomain &w)
{
    G *g = w.findChild<G *>(QString(), Qt::FindDirectChildrenOnly);
    if (!g)
        throw std::logic_error("handler group not attached");
    return *g;
}
