/*
 * Maps COM numbers 1..12 to device paths. currentPortMap takes one source whole and does not merge
 * it with another: the text of NORVEX_PORTS, else a ports file, else the built-in default. Both
 * text sources go through parsePortMap, which starts from an empty map, so a COM number a text
 * does not name stays unmapped rather than falling back to its default.
 */
#include "portmap.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace norvex {

std::map<int, std::string> defaultPortMap()
{
    std::map<int, std::string> m;
    // Four ports of each kind: COM1-4 are ttyS0-3, COM5-8 ttyUSB0-3, COM9-12 ttyACM0-3.
    for (int i = 0; i < 4; ++i) {
        m[1 + i] = "/dev/ttyS" + std::to_string(i);
        m[5 + i] = "/dev/ttyUSB" + std::to_string(i);
        m[9 + i] = "/dev/ttyACM" + std::to_string(i);
    }
    return m;
}

static std::string trim(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

std::map<int, std::string> parsePortMap(const std::string &text)
{
    std::map<int, std::string> m;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, '\n')) {
        std::istringstream parts(item);
        std::string entry;
        while (std::getline(parts, entry, ';')) {
            std::istringstream sub(entry);
            std::string e;
            while (std::getline(sub, e, ',')) {
                e = trim(e);
                // A '#' skips only the entry it begins: in "COM1=/a,#COM2=/b" COM1 is kept.
                if (e.empty() || e[0] == '#')
                    continue;
                const auto eq = e.find('=');
                if (eq == std::string::npos)
                    continue;
                std::string key = trim(e.substr(0, eq));
                for (auto &c : key)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                // Bare "COM" is refused here; strtol then needs digits to the end, so "COM07"
                // gives 7 while "COM1X" and "COM13" are skipped.
                if (key.rfind("COM", 0) != 0 || key.size() < 4)
                    continue;
                char *end = nullptr;
                const long n = std::strtol(key.c_str() + 3, &end, 10);
                if (*end || n < kFirstCom || n > kLastCom)
                    continue;
                const std::string path = trim(e.substr(eq + 1));
                // A later entry wins over an earlier one: "COM1=/a;COM1=" leaves COM1 unmapped.
                if (path.empty())
                    m.erase(static_cast<int>(n));
                else
                    m[static_cast<int>(n)] = path;
            }
        }
    }
    return m;
}

std::map<int, std::string> currentPortMap()
{
    // A set but empty NORVEX_PORTS yields an empty map, not the default.
    if (const char *env = std::getenv("NORVEX_PORTS"))
        return parsePortMap(env);
    std::string file;
    if (const char *f = std::getenv("NORVEX_PORTS_FILE"))
        file = f;
    else if (const char *x = std::getenv("XDG_CONFIG_HOME"))
        file = std::string(x) + "/norvex/ports";
    else if (const char *h = std::getenv("HOME"))
        file = std::string(h) + "/.config/norvex/ports";
    if (!file.empty()) {
        std::ifstream in(file);
        // A missing or unreadable file falls through to the default.
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            return parsePortMap(ss.str());
        }
    }
    return defaultPortMap();
}

} // namespace norvex
