/*
 * Exact-text lookup in a combo box, and a tick wrapper that stops its timer and raises its toggles
 * before showing what the tick threw.
 */
#include "TagWidgets.h"

#include "app/platform/Guard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>

namespace tagpages {

int exactIndex(const QComboBox *box) { return box->findText(box->currentText()); }

void guardTick(QTimer *timer, std::initializer_list<QAbstractButton *> toggles, const std::function<void()> &tick)
{
    try {
        tick();
    } catch (...) {
        timer->stop();
        for (QAbstractButton *b : toggles)
            b->setChecked(false);
        vcl::showCurrentException();
    }
}

} // namespace tagpages
