// Saves the two tag pages, each shown alone at the size it has in the main
// window, and the Encode dialog after three tags, and prints the sizes:
// tags_page_shots OUTDIR
#include "FakeNorvex.h"
#include "Program.h"
#include "fZerboltdemomain.h"
#include "platform/Dialogs.h"
#include "tags/EncodeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

// A field of one tag at a time, each with its own TID, for the dialog's list.
void scriptField()
{
    // The lambdas capture nothing, so the tag number and current EPC they share live in these
    // statics for the whole run.
    static int tag = 0;
    // Each tag starts with twelve 0x11 bytes as its EPC until a write replaces them.
    static std::vector<uint8_t> epc(12, 0x11);
    // Each inventory answers one record of 13 bytes, a length byte of 12 and then twelve ID bytes,
    // with the count 1; a nonzero TID flag picks the TID, otherwise the current EPC.
    fake::on.Inventory_G2 = [](uint8_t *, uint8_t, uint8_t, uint8_t tidFlag, uint8_t *buf, int32_t *total,
                               int32_t *count, int32_t) {
        // Only the last byte differs between tags, and it holds the tag number cut to eight bits,
        // so the first 256 tags all have different TIDs.
        const uint8_t tid[12] = {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x74, 0x01, 0, 0, 0, uint8_t(tag)};
        buf[0] = 12;
        std::memcpy(buf + 1, tidFlag ? tid : epc.data(), 12);
        *total = 13;
        *count = 1;
        return NORVEX_INVENTORY_DONE;
    };
    // Keeping the written bytes makes later reads and inventories return the new EPC.
    fake::on.WriteEPC_G2 = [](uint8_t *, const uint8_t *, const uint8_t *e, uint8_t len, int32_t *, int32_t) {
        epc.assign(e, e + len);
        return 0;
    };
    // Bank 1 reads the current EPC and any other bank reads the TID. A bank-2 read copies the
    // current tag's TID first and only then moves to the next tag with a fresh EPC.
    fake::on.ReadCard_G2 = [](uint8_t *, const uint8_t *, uint8_t mem, uint8_t, uint8_t, const uint8_t *, uint8_t,
                              uint8_t, uint8_t, uint8_t *data, uint8_t, int32_t *, int32_t) {
        const uint8_t tid[12] = {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x74, 0x01, 0, 0, 0, uint8_t(tag)};
        std::memcpy(data, mem == 1 ? epc.data() : tid, 12);
        if (mem == 2) { // the next tag comes in
            ++tag;
            epc.assign(12, 0x11);
        }
        return 0;
    };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    // Every message box is answered Ok at once, so no dialog waits for a click during the run.
    Dialogs::setHandler([](const Dialogs::Message &) { return int(Dialogs::Ok); });
    TfrmZerboltdemomain *w = createForms();
    w->show();
    // Letting pending events run first means the printed window size is the laid-out one.
    QApplication::processEvents();
    std::printf("main window %dx%d\n", w->width(), w->height());
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::pair<QWidget *, const char *> pages[] = {{w->TabSheet_EPCC1G2, "TabSheet_EPCC1G2.png"},
                                                        {w->TabSheet_6B, "TabSheet_6B.png"}};
    for (const auto &[page, file] : pages) {
        const QSize hint = page->sizeHint();
        // The size is read while the page still sits in the main window's page control, before it
        // is detached.
        const QSize inWindow = w->PageControl1->currentWidget()->size();
        // With no parent the page becomes its own window, resized to its in-window size so the
        // image matches what the main window shows.
        page->setParent(nullptr);
        page->resize(inWindow);
        page->show();
        QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(file));
        std::printf("%s hint %dx%d, shown %dx%d -> %s\n", file, hint.width(), hint.height(), inWindow.width(),
                    inWindow.height(), qPrintable(path));
        // Any image that fails to save ends the run with status 1.
        if (!page->grab().save(path))
            return 1;
    }

    // The fake reader must be scripted before the dialog starts talking to it.
    scriptField();
    w->link.LinkOpen = true;
    // The journal goes in a temporary directory, which is removed when main returns.
    QTemporaryDir dir;
    EncodeDialog d(w, w->link);
    const auto &c = d.controls();
    c.Edit_CompanyPrefix->setText(QStringLiteral("0614141"));
    c.Edit_ItemReference->setText(QStringLiteral("812345"));
    c.Edit_FirstSerial->setText(QStringLiteral("1000"));
    c.Edit_Count->setText(QStringLiteral("500"));
    c.Edit_Journal->setText(dir.filePath(QStringLiteral("roll-7.jsonl")));
    c.ComboBox_Lock->setCurrentIndex(2);
    d.show();
    // After start(), three step() calls leave the dialog in the state shown after three tags.
    d.start();
    for (int i = 0; i < 3; ++i)
        d.step();
    const QString path = out.filePath(QStringLiteral("EncodeDialog.png"));
    std::printf("EncodeDialog %dx%d -> %s\n", d.width(), d.height(), qPrintable(path));
    // The exit status is 0 only if the dialog image saved.
    return d.grab().save(path) ? 0 : 1;
}
