/*
 * Turns the bytes of a configuration file into checked settings. readConfigFile reads the file, or
 * standard input, up to kConfigFileLimit bytes. parseConfigFile then requires a JSON object
 * through parseJsonObject and maps each name to its ConfigField. It turns each value into text and
 * gathers every setting's problem, so that one UsageError reports them all.
 */
#include "ConfigFile.h"

#include "Cli.h"
#include "InputFile.h"

#include <set>

namespace cli {

Json parseJsonObject(const QByteArray &bytes, const std::string &path, const std::string &example)
{
    // The parser keeps one value of a name given twice: find those first.
    std::vector<std::set<std::string>> names; // one set an open object
    std::string twice;
    // Records only the first repeated name; returning true keeps every value, so the callback only
    // watches the parse.
    const Json::parser_callback_t seen = [&](int, Json::parse_event_t event, Json &parsed) {
        if (event == Json::parse_event_t::object_start)
            names.emplace_back();
        else if (event == Json::parse_event_t::object_end && !names.empty())
            names.pop_back();
        else if (event == Json::parse_event_t::key && !names.empty() && twice.empty()
                 && !names.back().insert(parsed.get<std::string>()).second)
            twice = parsed.get<std::string>();
        return true;
    };
    // The parser would stop at a NUL and drop the rest unseen.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        throw UsageError(path + ": a NUL byte at byte " + std::to_string(nul + 1) + ": not a JSON text");
    // With exceptions off, a syntax error yields a discarded value instead of throwing, and the
    // next check reports it.
    Json j = Json::parse(bytes.begin(), bytes.end(), seen, false);
    if (j.is_discarded() || !j.is_object())
        throw UsageError(path + ": not a JSON object such as " + example + " prints");
    // Checked after the object test, so a text that is broken as JSON reports that first, even if
    // a name repeats before the break.
    if (!twice.empty())
        throw UsageError(path + ": \"" + twice + "\" is given twice");
    return j;
}

GivenSettings parseConfigFile(const QByteArray &bytes, const std::string &path)
{
    const Json j = parseJsonObject(bytes, path, "`modules config get --format json`");
    GivenSettings given;
    QStringList problems;
    for (const auto &[key, value] : j.items()) {
        const ConfigField *f = fieldNamed(QString::fromStdString(key));
        if (!f)
            throw UsageError(path + ": no field \"" + key + "\"");
        // Booleans, null, fractions, arrays and objects are refused; only strings and integers
        // reach the setting check.
        if (!value.is_string() && !value.is_number_integer())
            throw UsageError(path + ": " + key + ": the value must be a text or a whole number");
        // An integer becomes its JSON text, so 5 is checked and stored as "5".
        const QString text = QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
        if (f->field != &NetDeviceConfig::MacAddr)
            if (const QString problem = settingProblem(*f, text); !problem.isEmpty())
                problems << problem;
        given.emplace_back(f, text);
    }
    // Problems are joined with "; " so every bad field shows at once.
    if (!problems.isEmpty())
        throw UsageError(path + ": " + problems.join(QStringLiteral("; ")).toStdString());
    return given;
}

std::string configFileName(const std::string &path) { return inputName(path); }

GivenSettings readConfigFile(const std::string &path)
{
    return parseConfigFile(QByteArray::fromStdString(readWhole(path, kConfigFileLimit)), configFileName(path));
}

} // namespace cli
