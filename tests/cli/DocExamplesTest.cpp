// Runs every `$ ...` example of docs/cli.md, in the document's order, in the
// field scripts/field serves (the one ./run --shell opens), and compares each
// with the output the document shows: its exit status (0, or what a following
// `$ echo $?` says), its lines, and in each line its words, keys and columns,
// with the values that change from run to run (numbers, times, addresses)
// masked. A JSON value is compared by its structure: the same keys in the same
// order, values of the same kind. Standard output and error are read together,
// as a terminal shows them.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

struct Example {
    int line = 0; // in the document
    std::string command;
    std::vector<std::string> shown; // the output the document shows
    bool varies = false;            // only the first word of each line is the same every time
};

bool startsWith(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

// What the document writes inside a JSON block, without its `//` comments.
std::string withoutComments(const std::string &line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && quoted)
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line.compare(i, 2, "//") == 0)
            return line.substr(0, i);
    }
    return line;
}

// The examples: indented lines "$ COMMAND", each followed by the lines it
// prints. An example that shows nothing and ends its block shows the JSON
// block right after it, if one follows. A block after the line
// "<!-- varies: WHY -->" shows values that may differ in each run.
std::vector<Example> examplesOf(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    std::vector<Example> found;
    const std::string indent = "    ";
    bool varies = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], indent))
            varies = startsWith(lines[i], "<!-- varies:");
        if (!startsWith(lines[i], indent + "$ "))
            continue;
        Example e{int(i + 1), lines[i].substr(indent.size() + 2), {}, varies};
        size_t j = i + 1;
        for (; j < lines.size() && startsWith(lines[j], indent) && !startsWith(lines[j], indent + "$ "); ++j)
            e.shown.push_back(lines[j].substr(indent.size()));
        const bool blockEnds = j >= lines.size() || !startsWith(lines[j], indent + "$ ");
        if (e.shown.empty() && blockEnds) {
            size_t k = j;
            while (k < lines.size() && lines[k].empty())
                ++k;
            if (k < lines.size() && (lines[k] == "```json" || lines[k] == "```jsonc"))
                for (++k; k < lines.size() && lines[k] != "```"; ++k)
                    e.shown.push_back(withoutComments(lines[k]));
        }
        found.push_back(std::move(e));
        i = j - 1;
    }
    return found;
}

// A text line with the values that vary masked and blanks made one.
std::string masked(const std::string &line)
{
    static const std::vector<std::pair<std::regex, std::string>> volatileValues = {
        {std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d(:\d\d(\.\d+)?)?(Z|[+-]\d\d:\d\d)?)"), "<time>"},
        {std::regex(R"(([0-9A-Fa-f]{2}[-:]){5}[0-9A-Fa-f]{2})"), "<mac>"},
        {std::regex(R"(\d{1,3}(\.\d{1,3}){3}(:\d+)?)"), "<ip>"},
        {std::regex(R"(-?\d+(\.\d+)?%?)"), "<n>"},
    };
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            if (!out.empty() && i < line.size())
                out += ' ';
            continue;
        }
        bool replaced = false;
        if (i == 0 || !word(line[i - 1])) {
            for (const auto &[pattern, token] : volatileValues) {
                std::smatch m;
                const std::string rest = line.substr(i);
                if (std::regex_search(rest, m, pattern, std::regex_constants::match_continuous)
                    && (size_t(m.length()) == rest.size() || !word(rest[m.length()]))) {
                    out += token;
                    i += m.length();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += line[i++];
    }
    return out;
}

// Output as a terminal shows it: JSON values (one, or one a line, or spread
// over lines) and lines of text, in order.
using Item = std::variant<Json, std::string>;

std::vector<Item> itemsOf(const std::string &text)
{
    std::vector<Item> items;
    std::istringstream in(text);
    while (in >> std::ws && in.peek() != EOF) {
        const auto at = in.tellg();
        if (in.peek() == '{' || in.peek() == '[') {
            Json j;
            try {
                in >> j;
                items.emplace_back(std::move(j));
                continue;
            } catch (const Json::exception &) {
                in.clear();
                in.seekg(at);
            }
        }
        std::string line;
        std::getline(in, line);
        items.emplace_back(masked(line));
    }
    return items;
}

void compareJson(const Json &want, const Json &got, const std::string &where, std::vector<std::string> &diffs)
{
    const auto kind = [](const Json &j) { return j.is_number() ? std::string("number") : std::string(j.type_name()); };
    if (kind(want) != kind(got)) {
        diffs.push_back(where + ": " + kind(want) + " shown, " + kind(got) + " printed (" + got.dump() + ")");
        return;
    }
    if (want.is_object()) {
        std::vector<std::string> wantKeys, gotKeys;
        for (const auto &[k, v] : want.items())
            wantKeys.push_back(k);
        for (const auto &[k, v] : got.items())
            gotKeys.push_back(k);
        if (wantKeys != gotKeys) {
            diffs.push_back(where + ": keys " + Json(wantKeys).dump() + " shown, " + Json(gotKeys).dump() + " printed");
            return;
        }
        for (const auto &k : wantKeys)
            compareJson(want[k], got[k], where + "." + k, diffs);
    } else if (want.is_array()) {
        if (want.size() != got.size()) {
            diffs.push_back(where + ": " + std::to_string(want.size()) + " elements shown, "
                            + std::to_string(got.size()) + " printed");
            return;
        }
        for (size_t i = 0; i < want.size(); ++i)
            compareJson(want[i], got[i], where + "[" + std::to_string(i) + "]", diffs);
    } else if (want.is_string()) {
        if (masked(want.get<std::string>()) != masked(got.get<std::string>()))
            diffs.push_back(where + ": " + want.dump() + " shown, " + got.dump() + " printed");
    } else if (!want.is_number() && want != got) {
        diffs.push_back(where + ": " + want.dump() + " shown, " + got.dump() + " printed");
    }
}

// The first word of each text line: the key of a record, the first column.
std::vector<Item> firstWords(std::vector<Item> items)
{
    for (Item &i : items)
        if (auto *text = std::get_if<std::string>(&i))
            *text = text->substr(0, text->find(' '));
    return items;
}

std::vector<std::string> differences(const std::string &shown, const std::string &printed, bool varies = false)
{
    auto want = itemsOf(shown), got = itemsOf(printed);
    if (varies) {
        want = firstWords(want);
        got = firstWords(got);
    }
    std::vector<std::string> diffs;
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string where = "item " + std::to_string(i + 1);
        if (i >= want.size() || i >= got.size()) {
            diffs.push_back(where + (i >= want.size() ? ": printed but not shown" : ": shown but not printed"));
            continue;
        }
        if (want[i].index() != got[i].index())
            diffs.push_back(where
                            + (want[i].index() == 0 ? ": JSON shown, text printed" : ": text shown, JSON printed"));
        else if (want[i].index() == 0)
            compareJson(std::get<Json>(want[i]), std::get<Json>(got[i]), where, diffs);
        else if (std::get<std::string>(want[i]) != std::get<std::string>(got[i]))
            diffs.push_back(where + ": \"" + std::get<std::string>(want[i]) + "\" shown, \""
                            + std::get<std::string>(got[i]) + "\" printed");
    }
    return diffs;
}

struct Ran {
    int status = -1;
    std::string output; // standard output and error, as they came
};

// Runs a command line as the shell of ./run --shell would, in `dir`, with
// standard input not a terminal; at most two minutes.
Ran runShell(const std::string &command, const std::string &dir)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execlp("timeout", "timeout", "120", "bash", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    Ran r;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        r.output.append(buf, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const auto &l : lines)
        s += l + "\n";
    return s;
}

TEST(DocExamples, MaskingKeepsWordsAndMasksValues)
{
    const struct {
        const char *line, *expected;
    } cases[] = {
        {"power_dbm    30", "power_dbm <n>"},
        {"2026-12-15T20:36:15.050+01:00  00  gen2  E200", "<time> <n> gen2 E200"},
        {"02-00-00-00-00-01  192.168.1.7  Line1", "<mac> <ip> Line1"},
        {"3 tags, 9 sightings in 0.001 s (6391.4 sightings/s), 1 round",
         "<n> tags, <n> sightings in <n> s (<n> sightings/s), <n> round"},
        {"0,865.1,10,30,0,33.33%", "<n>,<n>,<n>,<n>,<n>,<n>"},
        {"E20034120102030405060701  12  Response=0xFC(Tag", "E20034120102030405060701 <n> Response=0xFC(Tag"},
        {"Frequency  EU band 2-5", "Frequency EU band <n>-<n>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(masked(c.line), c.expected) << c.line;
    // Another key, another column, another word: each differs.
    EXPECT_FALSE(differences("power_dbm 30\n", "power 30\n").empty());
    EXPECT_TRUE(differences("user_name Line1\n", "user_name Line2\n", true).empty());
    EXPECT_FALSE(differences("user_name Line1\n", "name Line1\n", true).empty());
    EXPECT_FALSE(differences("a  b  c\n1  2  3\n", "a  b  c\n1  2\n").empty());
    EXPECT_FALSE(differences("{\"mode\": \"random\", \"code\": 0}", "{\"code\": 0, \"mode\": \"random\"}").empty());
    EXPECT_FALSE(differences("{\"answers\": 4}", "{\"answers\": null}").empty());
    EXPECT_FALSE(differences("[{\"no\": 1}]", "[{\"no\": 1}, {\"no\": 2}]").empty());
    // The same JSON spread over lines, with other numbers and times: alike.
    EXPECT_EQ(differences("{\"no\": 1, \"time\": \"2026-12-15T20:36:17.046+01:00\"}\nsummary: 3 tags\n",
                          "{\n  \"no\": 7,\n  \"time\": \"2027-01-01T00:00:00.000Z\"\n}\nsummary: 12 tags\n"),
              std::vector<std::string>{});
}

TEST(DocExamples, RunAsPrintedInTheField)
{
    if (!std::getenv("FIELD_DIR"))
        GTEST_SKIP() << "runs inside scripts/field";
    const auto examples = examplesOf(CLI_DOC);
    ASSERT_GE(examples.size(), 10u) << "no examples found in " << CLI_DOC;
    char scratch[] = "/tmp/orvane-doc-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    int last = 0;
    for (const Example &e : examples) {
        const std::string at = std::string("docs/cli.md:") + std::to_string(e.line) + ": $ " + e.command;
        if (e.command == "echo $?") {
            EXPECT_EQ(joined(e.shown), std::to_string(last) + "\n") << at;
            continue;
        }
        const Ran r = runShell(e.command, scratch);
        last = r.status;
        // A status other than 0 is shown by an `echo $?` after the example.
        const auto next = &e + 1;
        const bool statusShown = next != examples.data() + examples.size() && next->command == "echo $?";
        if (!statusShown)
            EXPECT_EQ(r.status, 0) << at << "\nprinted:\n" << r.output;
        const auto diffs = differences(joined(e.shown), r.output, e.varies);
        if (!diffs.empty()) {
            std::string list;
            for (const auto &d : diffs)
                list += "  " + d + "\n";
            ADD_FAILURE() << at << "\n" << list << "shown:\n" << joined(e.shown) << "printed:\n" << r.output;
        }
    }
    std::filesystem::remove_all(scratch);
}

} // namespace
