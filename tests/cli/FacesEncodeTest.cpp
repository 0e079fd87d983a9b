// Commissioning through the Encode dialog and through orvane encode, on the
// recording library with a scripted field: the calls each face makes, the
// journal each leaves and what each says must agree.
#include "FacesRun.h"
#include "Gen2Fixture.h"

#include "tags/EncodeDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const char *hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    // Two hex characters per byte, so kTid0 gives 12 bytes.
    return Bytes(b.begin(), b.end());
}

// Tags the scripted reader holds; Write EPC reaches the first one.
struct Field {
    struct Tag {
        Bytes tid, epc;
    };
    std::vector<Tag> tags;
    int leaveAfter = -1; // the second tag leaves after this many inventories
    int failWrites = 0;  // Write EPC answers a tag error this many times
    int inventories = 0;

    // The lambdas capture this, so the Field must outlive every call. dialog() and orvane() each
    // install a fresh copy of the starting field, so both faces begin with the same tags and
    // counters.
    void install()
    {
        fake::on.Inventory_G2 = [this](uint8_t *, uint8_t adr, uint8_t len, uint8_t tidFlag, uint8_t *buf,
                                       int32_t *total, int32_t *count, int32_t) {
            // Inventories are counted only when leaveAfter is set. With leaveAfter 3, the fourth
            // inventory pops the last tag, and the field never drops below one tag.
            if (leaveAfter >= 0 && ++inventories > leaveAfter && tags.size() > 1)
                tags.pop_back();
            *total = *count = 0;
            for (const Tag &t : tags) {
                // With the TID flag, the record is TID words adr to adr+len at two bytes per word,
                // so adr 0 and len 6 give all 12 bytes; otherwise it is the whole EPC.
                const Bytes rec = tidFlag ? Bytes(t.tid.begin() + 2 * adr, t.tid.begin() + 2 * (adr + len)) : t.epc;
                // Each record is a length byte followed by its bytes. total ends as the byte count
                // and count as the number of tags.
                buf[(*total)++] = uint8_t(rec.size());
                std::memcpy(buf + *total, rec.data(), rec.size());
                *total += int32_t(rec.size());
                ++*count;
            }
            return *count ? NORVEX_INVENTORY_DONE : NORVEX_NO_TAG;
        };
        fake::on.WriteEPC_G2 = [this](uint8_t *, const uint8_t *, const uint8_t *epc, uint8_t len, int32_t *error,
                                      int32_t) {
            // Post-decrement: with failWrites 1 the first write answers error 0x0B and the second
            // writes the front tag.
            if (failWrites-- > 0) {
                *error = 0x0B;
                return NORVEX_TAG_ERROR;
            }
            tags.front().epc.assign(epc, epc + len);
            return NORVEX_OK;
        };
        fake::on.ReadCard_G2 = [this](uint8_t *, const uint8_t *epc, uint8_t mem, uint8_t word, uint8_t n,
                                      const uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *data, uint8_t epcLen,
                                      int32_t *, int32_t) {
            for (const Tag &t : tags)
                if (Bytes(epc, epc + epcLen) == t.epc) {
                    const Bytes &from = mem == 1 ? t.epc : t.tid;
                    // For mem 1 the stored EPC starts at word 2, so word 2 maps to byte 0; any
                    // other mem reads the TID from word 0.
                    const int start = mem == 1 ? 2 * (word - 2) : 2 * word;
                    std::memcpy(data, from.data() + start, size_t(2 * n));
                    return NORVEX_OK;
                }
            // An EPC that no tag holds, such as one that was just overwritten, answers no tag.
            return NORVEX_NO_TAG;
        };
    }
};

const char *kTid0 = "E2801100200000000000A000", *kTid1 = "E2801100200000000000A001";
const char *kShared = "111111111111111111111111";

class FacesEncode : public Gen2Test {
protected:
    void SetUp() override
    {
        Gen2Test::SetUp();
        w.link.LinkOpen = true;
    }

    // The journal as both faces leave it, without the times.
    std::string journal(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Times differ between runs, so each is blanked before the journals are compared. A file
        // that cannot be opened reads as empty.
        return QString::fromUtf8(f.readAll())
            .replace(QRegularExpression(QStringLiteral("\"time\":\"[^\"]*\"")), QStringLiteral("\"time\":\"\""))
            .toStdString();
    }

    faces::Outcome dialog(const Field &start, const std::function<void(const EncodeDialog::Controls &)> &input,
                          const QString &path)
    {
        Field field = start;
        field.install();
        EncodeDialog d(&w, w.link);
        const auto &c = d.controls();
        c.Edit_Journal->setText(path);
        input(c);
        forget();
        answer({Dialogs::Ok});
        d.start();
        std::string said; // each text the status line showed
        // At most 100 steps, so a dialog that keeps running still ends the loop. Each step's
        // status text is kept as what the dialog said.
        for (int i = 0; d.running() && i < 100; ++i) {
            d.step();
            said += c.Label_Status->text().toStdString() + "\n";
        }
        faces::Outcome o{faces::tagCalls(), journal(path), said};
        for (const QString &t : shownTexts())
            o.texts += t.toStdString() + "\n";
        return o;
    }

    faces::Outcome orvane(const Field &start, std::vector<std::string> args, const QString &path, int *status)
    {
        Field field = start;
        field.install();
        args.insert(args.begin(), "encode");
        // The case's arguments sit between "encode" and the appended journal path and -q.
        args.insert(args.end(), {"--journal", path.toStdString(), "-q"});
        const faces::Run run = faces::orvane(args);
        *status = run.status;
        return {faces::tagCalls(), journal(path), run.err};
    }
};

TEST_F(FacesEncode, DialogAndOrvaneEncodeAlike)
{
    const Field one{{{bytes(kTid0), bytes(kShared)}}};
    Field two{{{bytes(kTid0), bytes(kShared)}, {bytes(kTid1), bytes(kShared)}}};
    // two keeps both tags for three inventories, then drops the kTid1 tag.
    two.leaveAfter = 3;
    Field weak = one;
    weak.failWrites = 1;
    auto sgtin = [](const char *prefix, const char *reference) {
        // Fills the same prefix, reference, first serial 1000 and count 1 as sgtinArgs.
        return [=](const EncodeDialog::Controls &c) {
            c.Edit_CompanyPrefix->setText(QString::fromLatin1(prefix));
            c.Edit_ItemReference->setText(QString::fromLatin1(reference));
            c.Edit_FirstSerial->setText(QStringLiteral("1000"));
            c.Edit_Count->setText(QStringLiteral("1"));
        };
    };
    const std::vector<std::string> sgtinArgs = {"--company-prefix", "0614141", "--item-reference", "812345",
                                                "--first-serial",   "1000",    "--count",          "1"};
    struct Case {
        const char *what;
        Field field;
        std::function<void(const EncodeDialog::Controls &)> input;
        std::vector<std::string> cli;
        int status;
        std::string words;
        std::vector<std::string> made; // calls among them, in this order
    } cases[] = {
        {"one tag, an SGTIN-96",
         one,
         sgtin("0614141", "812345"),
         sgtinArgs,
         0,
         "",
         {"Inventory_G2", "Inventory_G2", "WriteEPC_G2", "ReadCard_G2", "ReadCard_G2"}},
        {"two tags, then one", two, sgtin("0614141", "812345"), sgtinArgs, 0,
         "2 tags in the field: waiting until one is left"},
        {"a write that fails, then holds",
         weak,
         sgtin("0614141", "812345"),
         sgtinArgs,
         0,
         "",
         {"WriteEPC_G2", "WriteEPC_G2", "ReadCard_G2"}},
        {"counting in hex, with an access password and a secured lock",
         one,
         [](const EncodeDialog::Controls &c) {
             c.ComboBox_Scheme->setCurrentIndex(1);
             c.Edit_FirstEpc->setText(QStringLiteral("E200000000000000000000FF"));
             c.Edit_Count->setText(QStringLiteral("1"));
             c.CheckBox_NewPassword->setChecked(true);
             c.Edit_NewPassword->setText(QStringLiteral("CAFEF00D"));
             c.ComboBox_Lock->setCurrentIndex(2);
         },
         {"--scheme", "hex", "--first-epc", "E200000000000000000000FF", "--count", "1", "--access-password", "CAFEF00D",
          "--lock", "secured"},
         0,
         "",
         {"WriteEPC_G2", "ReadCard_G2", "ReadCard_G2", "WriteCard_G2", "SetCardProtect_G2"}},
        {"a company prefix of 5 digits",
         one,
         sgtin("06141", "8123456"),
         {"--company-prefix", "06141", "--item-reference", "8123456", "--first-serial", "1000"},
         2,
         "company prefix '06141' must be 6 to 12 digits"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        QTemporaryDir dir;
        // Each case gets a fresh directory and separate files, so neither face reads the other's
        // journal.
        const QString a = dir.filePath(QStringLiteral("dialog.jsonl")), b = dir.filePath(QStringLiteral("cli.jsonl"));
        const faces::Outcome p = dialog(k.field, k.input, a);
        int status = -1;
        const faces::Outcome o = orvane(k.field, k.cli, b, &status);
        faces::expectAgree(p, o, status, k.status, k.words);
        // On success the dialog's journal must hold an ok record.
        if (k.status == cli::kOk)
            EXPECT_NE(p.data.find("\"result\":\"ok\""), std::string::npos) << p.data;
        auto next = p.calls.begin();
        for (const std::string &fn : k.made) {
            // made must appear in p.calls in order, as a subsequence. Each name is searched from
            // just past the previous match, and rfind(fn + "(", 0) == 0 tests that the call starts
            // with that name.
            next = std::find_if(next, p.calls.end(), [&](const std::string &c) { return c.rfind(fn + "(", 0) == 0; });
            ASSERT_NE(next, p.calls.end()) << fn;
            ++next;
        }
    }
}

} // namespace
