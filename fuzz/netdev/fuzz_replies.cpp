// Any datagram through both reply parsers, the checks the search applies and
// the typed-address checks.
#include "ops/DeviceReplies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Replies are read one character per byte, at most 8192 of them.
    const QString reply =
        QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size < 8192 ? size : 8192));
    const replies::Identity id = replies::parseIdentity(reply);
    if ((!reply.isEmpty() && id.mac.size() >= reply.size()) || id.userName.size() > reply.size()
        || id.deviceName.size() > reply.size())
        std::abort();
    replies::plausibleMac(id.mac);
    replies::nameColumn(id.userName, id.deviceName);
    for (int n = 1; n <= 21; ++n)
        if (const std::optional<QString> v = replies::parseValue(reply, n); v && v->size() >= reply.size())
            std::abort();
    replies::typedAddressProblem(replies::typedAddress(reply), true);
    if (const std::optional<quint32> ip = replies::ipv4(reply);
        ip && replies::plainAddress(reply).size() > reply.size())
        std::abort();
    replies::unsendable(reply);
    if (!reply.isEmpty())
        replies::ReplyLetterText(reply.front());
    return 0;
}
