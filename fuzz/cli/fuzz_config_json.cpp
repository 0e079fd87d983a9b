// libFuzzer target for the JSON file `orvane modules config set` reads. Any
// bytes must be refused with a usage error or give known fields whose values
// the window's checks take: no '|' and no character outside the 8-bit code.
#include "Cli.h"
#include "ConfigFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const cli::GivenSettings given =
            cli::parseConfigFile(QByteArray(reinterpret_cast<const char *>(data), int(size)), "module.json");
        for (const auto &[field, text] : given) {
            if (!field)
                std::abort();
            if (field->field == &NetDeviceConfig::MacAddr)
                continue; // compared with the module's, never sent
            for (const QChar c : text)
                if (c == QLatin1Char('|') || c.unicode() > 0xFF)
                    std::abort();
        }
    } catch (const cli::UsageError &) {
    }
    return 0;
}
