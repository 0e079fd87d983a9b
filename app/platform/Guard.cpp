#include "Guard.h"

#include "Convert.h"
#include "Dialogs.h"

#include <QString>
#include <exception>

namespace vcl {

void guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const EConvertError &e) {
        Dialogs::showException(e.message());
    } catch (const std::exception &e) {
        Dialogs::showException(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vcl
