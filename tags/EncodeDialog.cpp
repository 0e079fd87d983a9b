/*
 * Collects an EPC plan, tag options and a journal path, turns them into commission::Options in
 * optionsOf, and on Start opens the journal and builds an Encoder on a copy of the window's link.
 * A zero-interval timer then calls step once per turn of the event loop. Each step takes one Event
 * from the encoder and updates the list, the status line and the counts. Stop, Close, the close
 * box, a Done or Error event, or a change of the window's link all end through stop, which frees
 * the encoder and journal and enables Start again. running() is true only while an encoder exists.
 */
#include "EncodeDialog.h"

#include "Gen2Layout.h"
#include "Gen2Controls.h"
#include "app/PageServices.h"
#include "app/platform/Dialogs.h"
#include "app/platform/Guard.h"
#include "ops/TagCore.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>

using namespace tagpages;

namespace {

// The index order is relied on by optionsOf and schemeChanged: 0 is SGTIN-96, 1 is hex counting, 2
// is the list file.
const QStringList kSchemes = {QStringLiteral("SGTIN-96"), QStringLiteral("Hex counting"),
                              QStringLiteral("EPC list file")};
// "No lock", then the lock codes of tagcore::LockState after Unlocked: the item is the code.
const QStringList kLocks = {QStringLiteral("No lock"), QStringLiteral("Permanently writeable"),
                            QStringLiteral("Writeable from the secured state"), QStringLiteral("Never writeable")};
// Must stay in the order of the fields addRow passes to each QTreeWidgetItem.
const QStringList kColumns = {QStringLiteral("TID"),  QStringLiteral("Old EPC"), QStringLiteral("EPC"),
                              QStringLiteral("URI"),  QStringLiteral("Serial"),  QStringLiteral("Result"),
                              QStringLiteral("Time"), QStringLiteral("Detail")};

// The inputs as the layer takes them; a Refusal names what is wrong.
commission::Options optionsOf(const EncodeDialog::Controls &c)
{
    commission::Options o;
    QString error;
    const int scheme = c.ComboBox_Scheme->currentIndex();
    // For the list file, the size is checked before reading, so the 64 MiB read cap (64 << 20 =
    // 67108864 bytes) never cuts a file short without a refusal.
    if (scheme == 2) {
        QFile f(c.Edit_ListFile->text());
        if (!f.open(QIODevice::ReadOnly))
            throw ops::Refusal(QStringLiteral("EPC list file %1: %2").arg(c.Edit_ListFile->text(), f.errorString()));
        if (f.size() > 64 << 20)
            throw ops::Refusal(QStringLiteral("EPC list file %1: larger than 64 MiB").arg(c.Edit_ListFile->text()));
        // listPlan reports a problem through `error`, which is then prefixed with the file name so
        // the message says which file failed.
        o.plan = commission::listPlan(f.read(64 << 20), &error);
        if (!error.isEmpty())
            error = QStringLiteral("EPC list file %1: %2").arg(c.Edit_ListFile->text(), error);
    } else {
        // Every text field is passed whatever the scheme; only the scheme string chooses between
        // "hex" and "sgtin-96".
        commission::PlanText t;
        t.scheme = scheme == 1 ? QStringLiteral("hex") : QStringLiteral("sgtin-96");
        t.companyPrefix = c.Edit_CompanyPrefix->text();
        t.itemReference = c.Edit_ItemReference->text();
        t.filter = c.Edit_Filter->text();
        t.firstSerial = c.Edit_FirstSerial->text();
        t.firstEpc = c.Edit_FirstEpc->text();
        o.plan = commission::planOf(t, &error);
    }
    // One check serves both branches: a plan error from either path becomes a Refusal here.
    if (!error.isEmpty())
        throw ops::Refusal(error);
    // An empty count leaves o.count at its default, which the message below presents as no end.
    const QString count = c.Edit_Count->text().trimmed();
    if (!count.isEmpty()) {
        bool ok = false;
        o.count = count.toLong(&ok);
        // toLong accepts a leading sign, so the isDigit test is what refuses "+5": it parses to 5
        // and is in range, but '+' is not a digit.
        if (!ok || o.count < 1 || o.count > 1000000000 || !count[0].isDigit())
            throw ops::Refusal(
                QStringLiteral("tags '%1' must be a number from 1 to 1000000000, or empty for no end").arg(count));
    }
    // An empty optional means the address or length text was refused, reported with the shared TID
    // message.
    const auto tid = tagcore::tidParameters(c.Edit_TidAddr->text(), c.Edit_TidLen->text());
    if (!tid)
        throw ops::Refusal(tagcore::kTidParameterError);
    o.tid = *tid;
    o.tid.flag = 1;
    o.password = tagcore::password(c.Edit_Password->text());
    if (c.CheckBox_NewPassword->isChecked())
        o.newPassword = tagcore::password(c.Edit_NewPassword->text());
    // Index 0, "No lock", leaves lockState empty; indexes 1 to 3 are stored as the lock code
    // itself, following the order of kLocks.
    if (c.ComboBox_Lock->currentIndex() > 0)
        o.lockState = uint8_t(c.ComboBox_Lock->currentIndex());
    // Only emptiness is checked here; the file is opened later in start, which reports its own
    // error.
    if (c.Edit_Journal->text().trimmed().isEmpty())
        throw ops::Refusal(QStringLiteral("Give the journal file: it makes a rerun go on where this one ends"));
    return o;
}

QLabel *caption(QWidget *parent, const char *name, const char *text)
{
    return forms::label(parent, name, QString::fromLatin1(text));
}

} // namespace

// window_ is a reference to the caller's LinkState, so that object must outlive the dialog;
// attachGen2Encode meets this with a modal dialog on the stack.
EncodeDialog::EncodeDialog(QWidget *parent, const LinkState &link) : QDialog(parent), window_(link)
{
    setObjectName(QStringLiteral("EncodeDialog"));
    setWindowTitle(QStringLiteral("Encode tags"));
    auto *top = column(this);

    auto *plan = forms::group(this, "GroupBox_Plan", QStringLiteral("EPCs"));
    auto *g = grid(plan);
    c_.ComboBox_Scheme = forms::dropDown(plan, "ComboBox_Scheme", kSchemes, 0);
    tagpages::addRow(g, caption(plan, "Label_Scheme", "Scheme:"), c_.ComboBox_Scheme);
    c_.Edit_CompanyPrefix = forms::edit(plan, "Edit_CompanyPrefix", {}, 12);
    tagpages::addRow(g, caption(plan, "Label_CompanyPrefix", "Company prefix:"), c_.Edit_CompanyPrefix);
    c_.Edit_ItemReference = forms::edit(plan, "Edit_ItemReference", {}, 7);
    tagpages::addRow(g, caption(plan, "Label_ItemReference", "Item reference:"), c_.Edit_ItemReference);
    c_.Edit_Filter = narrow(forms::edit(plan, "Edit_Filter", QStringLiteral("3"), 1), 2);
    tagpages::addRow(g, caption(plan, "Label_Filter", "Filter (0-7):"), c_.Edit_Filter);
    c_.Edit_FirstSerial = forms::edit(plan, "Edit_FirstSerial", QStringLiteral("1"), 12);
    tagpages::addRow(g, caption(plan, "Label_FirstSerial", "First serial:"), c_.Edit_FirstSerial);
    c_.Edit_FirstEpc = forms::edit(plan, "Edit_FirstEpc", {}, tagcore::kMaxWriteEpcDigits);
    tagpages::addRow(g, caption(plan, "Label_FirstEpc", "First EPC (hex):"), c_.Edit_FirstEpc);
    c_.Edit_ListFile = forms::edit(plan, "Edit_ListFile");
    c_.Button_ListFile = forms::button(plan, "Button_ListFile", QStringLiteral("..."));
    tagpages::addRow(g, caption(plan, "Label_ListFile", "EPC list file:"), c_.Edit_ListFile);
    addToLastRow(g, c_.Button_ListFile);

    auto *tags = forms::group(this, "GroupBox_Tags", QStringLiteral("Tags"));
    auto *t = grid(tags);
    c_.Edit_Count = forms::edit(tags, "Edit_Count", {}, 10);
    tagpages::addRow(t, caption(tags, "Label_Count", "Tags to encode:"), c_.Edit_Count);
    c_.Edit_Journal = forms::edit(tags, "Edit_Journal");
    c_.Button_Journal = forms::button(tags, "Button_Journal", QStringLiteral("..."));
    tagpages::addRow(t, caption(tags, "Label_Journal", "Journal file:"), c_.Edit_Journal);
    addToLastRow(t, c_.Button_Journal);
    // StartAddr and Len share one grid row through a margin-free container, so their fields line
    // up with the other rows.
    auto *tid = new QWidget(tags);
    auto *tl = new QHBoxLayout(tid);
    tl->setContentsMargins(0, 0, 0, 0);
    c_.Edit_TidAddr = narrow(forms::edit(tid, "Edit_TidAddr", QStringLiteral("00"), 2), 3);
    c_.Edit_TidLen = narrow(forms::edit(tid, "Edit_TidLen", QStringLiteral("06"), 2), 3);
    tl->addWidget(caption(tid, "Label_TidAddr", "StartAddr:"));
    tl->addWidget(c_.Edit_TidAddr);
    tl->addWidget(caption(tid, "Label_TidLen", "Len:"));
    tl->addWidget(c_.Edit_TidLen);
    tl->addStretch();
    tagpages::addRow(t, caption(tags, "Label_Tid", "TID read:"), tid);
    c_.Edit_Password = narrow(forms::edit(tags, "Edit_Password", QStringLiteral("00000000"), 8), 9);
    tagpages::addRow(t, caption(tags, "Label_Password", "Access Password\n(8 Hex):"), c_.Edit_Password);
    // The check box stands in the caption column; optionsOf reads the new password only while it
    // is checked.
    c_.CheckBox_NewPassword = forms::check(tags, "CheckBox_NewPassword", QStringLiteral("Write access password:"));
    c_.Edit_NewPassword = narrow(forms::edit(tags, "Edit_NewPassword", QStringLiteral("00000000"), 8), 9);
    tagpages::addRow(t, c_.CheckBox_NewPassword, c_.Edit_NewPassword);
    c_.ComboBox_Lock = forms::dropDown(tags, "ComboBox_Lock", kLocks, 0);
    tagpages::addRow(t, caption(tags, "Label_Lock", "Lock EPC bank:"), c_.ComboBox_Lock);

    auto *planRow = new QHBoxLayout;
    planRow->addWidget(plan, 1);
    planRow->addWidget(tags, 1);
    top->addLayout(planRow);

    auto *buttons = new QHBoxLayout;
    c_.Button_Start = forms::button(this, "Button_Start", QStringLiteral("Start"));
    c_.Button_Stop = forms::button(this, "Button_Stop", QStringLiteral("Stop"));
    c_.Button_Close = forms::button(this, "Button_Close", QStringLiteral("Close"));
    c_.Label_Counts = forms::label(this, "Label_Counts", QStringLiteral("0 encoded, 0 failed"));
    buttons->addWidget(c_.Button_Start);
    buttons->addWidget(c_.Button_Stop);
    buttons->addSpacing(12);
    buttons->addWidget(c_.Label_Counts, 1);
    buttons->addWidget(c_.Button_Close);
    top->addLayout(buttons);
    c_.Label_Status = forms::label(this, "Label_Status", QString());
    top->addWidget(c_.Label_Status);

    c_.ListView_Encoded = gridListView(this, "ListView_Encoded", kColumns);
    c_.ListView_Encoded->setMinimumHeight(c_.ListView_Encoded->fontMetrics().lineSpacing() * 8 + 12);
    c_.ListView_Encoded->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    c_.ListView_Encoded->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    top->addWidget(c_.ListView_Encoded, 1);

    // An interval of 0 fires whenever the event loop has nothing else pending, so clicks on Stop
    // or Close are handled between two steps.
    timer_ = new QTimer(this);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, [this] { vcl::guard([this] { step(); }); });
    connect(c_.ComboBox_Scheme, &QComboBox::activated, this, [this] { schemeChanged(); });
    connect(c_.Button_Start, &QPushButton::clicked, this, [this] { vcl::guard([this] { start(); }); });
    // Stop passes a reason, so the status line shows "Stopped" only when a run was live.
    connect(c_.Button_Stop, &QPushButton::clicked, this, [this] { stop(QStringLiteral("Stopped")); });
    // Close goes through reject, which is overridden to stop a run first.
    connect(c_.Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(c_.Button_ListFile, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("EPC list file"), c_.Edit_ListFile->text());
        if (!f.isEmpty())
            c_.Edit_ListFile->setText(f);
    });
    connect(c_.Button_Journal, &QPushButton::clicked, this, [this] {
        // Overwrite is not confirmed because picking an existing journal is how a rerun continues
        // where the last one ended.
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Journal file"), c_.Edit_Journal->text(),
                                                       QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!f.isEmpty())
            c_.Edit_Journal->setText(f);
    });
    // Sets the enabled fields for the initial scheme, since `activated` fires only on a choice by
    // the user.
    schemeChanged();
    resize(980, 560);
}

EncodeDialog::~EncodeDialog() = default;

void EncodeDialog::schemeChanged()
{
    const int s = c_.ComboBox_Scheme->currentIndex();
    for (QWidget *w : {static_cast<QWidget *>(c_.Edit_CompanyPrefix), static_cast<QWidget *>(c_.Edit_ItemReference),
                       static_cast<QWidget *>(c_.Edit_Filter), static_cast<QWidget *>(c_.Edit_FirstSerial)})
        w->setEnabled(s == 0);
    c_.Edit_FirstEpc->setEnabled(s == 1);
    c_.Edit_ListFile->setEnabled(s == 2);
    c_.Button_ListFile->setEnabled(s == 2);
}

bool EncodeDialog::linkChanged() const
{
    // True when the window's link is closed or now names another port or reader address than the
    // copy taken at Start.
    return !window_.LinkOpen || window_.PortHandle != bound_.PortHandle
        || window_.ReaderAddress != bound_.ReaderAddress;
}

void EncodeDialog::start()
{
    // A second Start during a run does nothing; the button is also disabled then.
    if (running())
        return;
    commission::Options o;
    try {
        // A refusal is shown and nothing else changes: no journal is opened and no state is
        // touched.
        o = optionsOf(c_);
    } catch (const ops::Refusal &r) {
        Dialogs::messageDlg(r.message(), Dialogs::Icon::Information);
        return;
    }
    // Inputs are checked before the link, so input errors are reported even with no reader
    // connected.
    if (!window_.LinkOpen) {
        Dialogs::messageDlg(QStringLiteral("Open a link to the reader first"), Dialogs::Icon::Information);
        return;
    }
    // Only a permanent lock code asks first; any answer but Yes returns before the journal is
    // opened.
    if (o.lockState && tagcore::isPermanent(*o.lockState)
        && Dialogs::messageDlg(QStringLiteral("Lock the EPC bank of every tag encoded %1? It cannot be undone.")
                                   .arg(c_.ComboBox_Lock->currentText().toLower()),
                               Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No)
            != Dialogs::Yes)
        return;
    // The journal is opened into a local and moved into journal_ only on success (an empty
    // return), so a failed open leaves the dialog idle.
    auto journal = std::make_unique<commission::Journal>();
    const QString opened = journal->open(c_.Edit_Journal->text().trimmed());
    if (!opened.isEmpty()) {
        Dialogs::messageDlg(opened, Dialogs::Icon::Warning);
        return;
    }
    // bound_ is the link as it is at Start; linkChanged compares the window's link against it from
    // then on.
    bound_ = window_;
    journal_ = std::move(journal);
    // The encoder is built on bound_ and *journal_; stop resets encoder_ before journal_.
    encoder_ = std::make_unique<commission::Encoder>(bound_, o, *journal_);
    // The counts restart with each run, while the rows of earlier runs stay in the list.
    written_ = failed_ = 0;
    c_.Button_Start->setEnabled(false);
    c_.Label_Status->setText(QStringLiteral("Encoding: %1 in the journal").arg(journal_->finished()));
    showCounts();
    timer_->start();
}

void EncodeDialog::stop(const QString &why)
{
    // The timer stops first so that no further timeout calls step on an encoder that is about to
    // be freed.
    timer_->stop();
    // Close and reject pass no reason, so they keep whatever status the run last showed.
    if (running() && !why.isEmpty())
        c_.Label_Status->setText(why);
    encoder_.reset();
    journal_.reset();
    c_.Button_Start->setEnabled(true);
}

void EncodeDialog::step()
{
    // A timeout already queued before stop can still arrive; this check makes it do nothing.
    if (!running())
        return;
    // Checked before every step, so once the link moves, no further step runs on the bound link.
    if (linkChanged()) {
        stop(QStringLiteral("The link to the reader changed: encoding stopped"));
        return;
    }
    const commission::Event e = encoder_->step();
    switch (e.kind) {
    case commission::Event::Waiting: c_.Label_Status->setText(e.message); break;
    case commission::Event::Written:
    case commission::Event::Failed:
        (e.kind == commission::Event::Written ? written_ : failed_)++;
        addRow(e.record);
        c_.Label_Status->setText(e.kind == commission::Event::Written
                                     ? QStringLiteral("Tag %1 encoded: %2").arg(e.record.tid, e.record.epc)
                                     : QStringLiteral("Tag %1: %2").arg(e.record.tid, e.record.result));
        break;
    case commission::Event::Done:
        // encoder_->finished() is evaluated as the argument, before stop resets encoder_.
        stop(e.message.isEmpty() ? QStringLiteral("Done: %1 tags in the journal").arg(encoder_->finished())
                                 : e.message);
        break;
    case commission::Event::Error: stop(e.message); break;
    }
    // After a stop, encoder_ is null, so the counts line drops the journal and next-serial part.
    showCounts();
}

void EncodeDialog::addRow(const commission::Record &r)
{
    // Giving the tree as parent appends the row and hands ownership of the item to the tree.
    auto *item =
        new QTreeWidgetItem(c_.ListView_Encoded,
                            {r.tid, r.oldEpc, r.epc, r.uri, QString::number(r.serial), r.result, r.time, r.detail});
    c_.ListView_Encoded->scrollToItem(item);
}

void EncodeDialog::showCounts()
{
    // For example, "3 encoded, 1 failed"; the journal count and next serial are added only while
    // an encoder exists.
    QString text = QStringLiteral("%1 encoded, %2 failed").arg(written_).arg(failed_);
    if (encoder_)
        text +=
            QStringLiteral(", %1 in the journal, next serial %2").arg(encoder_->finished()).arg(encoder_->nextSerial());
    c_.Label_Counts->setText(text);
}

void EncodeDialog::closeEvent(QCloseEvent *e)
{
    // Stops with no reason, so the status line is left as it was.
    stop();
    QDialog::closeEvent(e);
}

void EncodeDialog::reject()
{
    // QDialog routes Escape as well as the Close button here, so both end a run before the dialog
    // closes.
    stop();
    QDialog::reject();
}

void attachGen2Encode(PageServices &w, const Gen2Controls &c)
{
    // The lambda captures `w` by reference, so the PageServices must outlive the button's
    // connection. The dialog lives on the stack only for the modal exec.
    QObject::connect(c.Button_Encode, &QPushButton::clicked, w.owner(), [&w] {
        EncodeDialog d(w.owner(), w.link);
        d.exec();
    });
}
