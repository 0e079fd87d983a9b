/*
 * Runs the 18000-6B tag query, singly or by condition, repeated by Timer_Test_6B. Putting the
 * query toggle down checks the condition inputs, starts the timer and clears the ID list and the
 * ID choice; putting it up logs the exit and stops the timer. Each tick sends one query, merges
 * each ID found into the list model and, when new, into ComboBox_ID1_6B, then writes a status
 * line. busy_ keeps ticks from overlapping, and a close request is acted on after a tick ends.
 */
#include "Iso6BQuery.h"

#include "app/Actions.h"
#include "app/PageServices.h"
#include "app/platform/ActionList.h"
#include "app/platform/Vcl.h"
#include "ops/HexText.h"
#include "ops/Iso6BOps.h"

#include <optional>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QDateTime>

namespace {

const QString kNoTag = QStringLiteral(" \"Query Tag\"Command Response=0xFB(No Tag Operable)");
const QString kFound = QStringLiteral(" \"Query Tag\"Command Response=0x00(Find a Tag)");
const QString kCommandError = QStringLiteral(" \"Query Tag\"Command Response=0xee(Response Command Error)");

} // namespace

Iso6BQuery::Iso6BQuery(PageServices &services, const Iso6BControls &c, const Actions &a)
    : QObject(services.owner()), w(services), SpeedButton_Query_6B(c.SpeedButton_Query_6B),
      ComboBox_IntervalTime_6B(c.ComboBox_IntervalTime_6B), ComboBox_ID1_6B(c.ComboBox_ID1_6B), Byone_6B(c.Byone_6B),
      Bycondition_6B(c.Bycondition_6B), Same_6B(c.Same_6B), Different_6B(c.Different_6B), Greater_6B(c.Greater_6B),
      Edit_Query_StartAddress_6B(c.Edit_Query_StartAddress_6B), Edit_ConditionContent_6B(c.Edit_ConditionContent_6B),
      list_(c.ids)
{
    // The click and the action both run one handler, which reads the toggle's state to know
    // whether to start or stop.
    vcl::onClick(SpeedButton_Query_6B, [this] { Action_Query_6BExecute(); });
    a.Action_Query_6B->onExecute = [this](TAction *) { Action_Query_6BExecute(); };
    vcl::onTimer(w.Timer_Test_6B, [this] { Timer_G2_Timer(); });
    vcl::onChange(ComboBox_IntervalTime_6B, [this] { ComboBox_IntervalTime_6BChange(); });
}

// The radios are tested in order, so Less is the choice whenever none of the first three is
// checked; iso6b::conditionQuery may throw on invalid text.
iso6b::ConditionQuery Iso6BQuery::pageCondition() const
{
    const iso6b::Condition kind = Same_6B->isChecked() ? iso6b::Equal
        : Different_6B->isChecked()                    ? iso6b::Unequal
        : Greater_6B->isChecked()                      ? iso6b::Greater
                                                       : iso6b::Less;
    return iso6b::conditionQuery(kind, Edit_Query_StartAddress_6B->text(), Edit_ConditionContent_6B->text());
}

void Iso6BQuery::Action_Query_6BExecute()
{
    if (!SpeedButton_Query_6B->isChecked()) {
        w.AddCmdLog(QStringLiteral("Exit query"), 0, -1);
        w.Timer_Test_6B->stop();
        return;
    }
    if (Bycondition_6B->isChecked()) {
        // Every input a cycle reads is checked here, so the query never
        // starts on something the reader would be sent wrongly.
        try {
            if (Edit_Query_StartAddress_6B->text().isEmpty() || Edit_ConditionContent_6B->text().isEmpty())
                throw vcl::Refusal(iso6b::kConditionEmpty);
            // The result is dropped: the call is made only so invalid condition text throws before
            // the timer starts.
            pageCondition();
        } catch (...) {
            // The toggle goes back up so it does not show a query the timer never runs.
            SpeedButton_Query_6B->setChecked(false);
            throw;
        }
    }
    w.Timer_Test_6B->start();
    // Each new query starts from empty lists, so "Times" counts only this run.
    list_->clear();
    ComboBox_ID1_6B->clear();
}

void Iso6BQuery::Timer_G2_Timer()
{
    if (!busy_)
        Action_Inventory_6BExecute();
}

void Iso6BQuery::Action_Inventory_6BExecute()
{
    {
        tagpages::BusyFlag busy(busy_);
        tagpages::guardTick(w.Timer_Test_6B, {SpeedButton_Query_6B}, [this] {
            std::optional<ops::CommandResult> r;
            if (Byone_6B->isChecked())
                r = querySingle();
            else if (Bycondition_6B->isChecked())
                r = queryByCondition();
            // A tick with neither mode checked sends nothing; a result is also not reported when
            // the timer was stopped during the command.
            if (r && w.Timer_Test_6B->isActive())
                report(*r);
        });
    }
    if (w.link.CloseRequested)
        w.requestClose();
}

ops::CommandResult Iso6BQuery::querySingle()
{
    const auto r = iso6bops::inventory(w.link);
    if (r.ok()) {
        merge(r.id, QDateTime::currentMSecsSinceEpoch());
        // The first ID becomes the choice, so the byte group gets an ID as soon as a tag is found.
        ComboBox_ID1_6B->setCurrentIndex(0);
    }
    return r;
}

ops::CommandResult Iso6BQuery::queryByCondition()
{
    const auto r = iso6bops::inventory(w.link, pageCondition());
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    // All IDs of one reply share one timestamp.
    for (const QString &id : r.ids)
        merge(id, now);
    if (!r.ids.empty())
        ComboBox_ID1_6B->setCurrentIndex(0);
    return r;
}

// In condition mode only failures are logged. In single mode 0xFB and 0 get their own lines and
// other codes the general result line; 0xEE additionally adds the command-error line, e.g.
// logResult then kCommandError.
void Iso6BQuery::report(const ops::CommandResult &r)
{
    const uint8_t code = uint8_t(r.code);
    if (Bycondition_6B->isChecked()) {
        if (code != 0)
            w.logResult(r);
    } else if (code == 0xFB) {
        w.writeLogLine(kNoTag);
    } else if (code == 0) {
        w.writeLogLine(kFound);
    } else {
        w.logResult(r);
    }
    if (code == 0xEE)
        w.writeLogLine(kCommandError);
}

void Iso6BQuery::merge(const QString &id, int64_t seenMs)
{
    iso6b::Id bytes{};
    // At most twice the ID size in hex characters is parsed; the returned count is passed to the
    // model as the ID length.
    const int n = hextext::getCharStr(id.left(2 * int(bytes.size())), bytes.data());
    // The choice list gets the ID only when the model adds a row, so repeated sightings update
    // counts without duplicate choices.
    if (list_->merge(bytes.data(), n, uint8_t(n), seenMs).added)
        ComboBox_ID1_6B->addItem(id);
}

void Iso6BQuery::ComboBox_IntervalTime_6BChange()
{
    // The interval follows the exact index of the chosen entry.
    w.Timer_Test_6B->setInterval(tagcore::intervalMs(tagpages::exactIndex(ComboBox_IntervalTime_6B)));
}
