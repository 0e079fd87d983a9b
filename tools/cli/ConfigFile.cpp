#include "ConfigFile.h"

#include "Cli.h"

namespace cli {

GivenSettings parseConfigFile(const QByteArray &bytes, const std::string &path)
{
    Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw UsageError(path + ": not a JSON object such as `modules config get --format json` prints");
    GivenSettings given;
    QStringList problems;
    for (const auto &[key, value] : j.items()) {
        const ConfigField *f = fieldNamed(QString::fromStdString(key));
        if (!f)
            throw UsageError(path + ": no field \"" + key + "\"");
        if (!value.is_string() && !value.is_number_integer())
            throw UsageError(path + ": " + key + ": the value must be a text or a whole number");
        const QString text = QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
        if (f->field != &NetDeviceConfig::MacAddr)
            if (const QString problem = settingProblem(*f, text); !problem.isEmpty())
                problems << problem;
        given.emplace_back(f, text);
    }
    if (!problems.isEmpty())
        throw UsageError(path + ": " + problems.join(QStringLiteral("; ")).toStdString());
    return given;
}

} // namespace cli
