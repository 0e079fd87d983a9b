/*
 * Turns any exception a handler throws into a dialog: refusals as information, other errors
 * through showException.
 */
#include "Guard.h"

#include "ops/Convert.h"
#include "Dialogs.h"

#include <exception>

namespace vcl {

void showCurrentException()
{
    try {
        // This rethrows the exception being handled, so it must only be called inside a catch
        // block.
        throw;
    } catch (const Refusal &r) {
        Dialogs::messageDlg(r.message(), Dialogs::Icon::Information);
    } catch (const EConvertError &e) {
        Dialogs::showException(e.message());
    } catch (const std::exception &e) {
        Dialogs::showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Dialogs::showException(QStringLiteral("Unknown error"));
    }
}

void guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        showCurrentException();
    }
}

} // namespace vcl
