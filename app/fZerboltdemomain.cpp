#include "fZerboltdemomain.h"

#include "CommandHistory.h"
#include "ListExport.h"
#include "ops/CmdLog.h"
#include "ops/HexText.h"
#include "ops/LinkOps.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/Vcl.h"
#include "reader/InitLists.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Tab order of PageControl1.
struct PageDecl {
    QWidget *TfrmZerboltdemomain::*member;
    const char *name;
    const char *caption;
};
const PageDecl kPages[] = {
    {&TfrmZerboltdemomain::TabSheet_CMD, "TabSheet_CMD", "Reader Parameters"},
    {&TfrmZerboltdemomain::TabSheet_EPCC1G2, "TabSheet_EPCC1G2", "EPCC1-G2 Test"},
    {&TfrmZerboltdemomain::TabSheet_6B, "TabSheet_6B", "18000-6B Test"},
    {&TfrmZerboltdemomain::TabSheet1, "TabSheet1", "Frequency Analysis"},
    {&TfrmZerboltdemomain::TabSheet2, "TabSheet2", "TCPIP Config"},
    {&TfrmZerboltdemomain::TabSheet3, "TabSheet3", "TabSheet3"},
};

struct TimerDecl {
    QTimer *TfrmZerboltdemomain::*member;
    const char *name;
    int interval;
};
const TimerDecl kTimers[] = {
    {&TfrmZerboltdemomain::Timer_Test_, "Timer_Test_", 50},
    {&TfrmZerboltdemomain::Timer_Test_6B, "Timer_Test_6B", 50},
    {&TfrmZerboltdemomain::Timer_G2_Alarm, "Timer_G2_Alarm", 200},
    {&TfrmZerboltdemomain::Timer_G2_Read, "Timer_G2_Read", 200},
    {&TfrmZerboltdemomain::Timer_6B_ReadWrite, "Timer_6B_ReadWrite", 200},
    {&TfrmZerboltdemomain::Timer1, "Timer1", 20},
};

// The actions in the order of ActionList1, which is the order their update
// handlers run in.
struct ActionDecl {
    TAction *Actions::*member;
    const char *name;
};
#define ACTION(name)                                                                                                   \
    {                                                                                                                  \
        &Actions::name, #name                                                                                          \
    }
const ActionDecl kActions[] = {
    ACTION(Action_GetReaderInformation),
    ACTION(Action_SetReaderInformation),
    ACTION(Action_SetReaderInformation_0),
    ACTION(Action_OpenCOM),
    ACTION(Action_CloseCOM),
    ACTION(Action_OpenTestMode),
    ACTION(Action_CloseTestMode),
    ACTION(Action_Inventory),
    ACTION(Action_ShowOrChangeData),
    ACTION(Action_ShowOrChangeData_write),
    ACTION(Action_ShowOrChangeData_BlockErase),
    ACTION(Action_SetProtectState),
    ACTION(Action_DestroyCard),
    ACTION(Action_WriteEPC_G2),
    ACTION(Action_SetReadProtect_G2),
    ACTION(Action_SetMultiReadProtect_G2),
    ACTION(Action_RemoveReadProtect_G2),
    ACTION(Action_CheckReadProtected_G2),
    ACTION(Action_SetEASAlarm_G2),
    ACTION(Action_LockUserBlock_G2),
    ACTION(Action_CheckEASAlarm_G2),
    ACTION(Action_Query_6B),
    ACTION(Action_LockByte_6B),
    ACTION(Action_CheckLock_6B),
};
#undef ACTION

// Status panel 0: a line longer than the panel ends in a visible "…", and the
// whole line is the panel's tooltip. text() is what is drawn; line() the log.
// A line is drawn at once; the lines that follow it within a repaint period
// (a query logs each cycle) are drawn once, the last of them, at its end.
// A double click opens the history of every line.
class LogPanel : public QLabel {
public:
    explicit LogPanel(QWidget *parent) : QLabel(parent), period_(new QTimer(this))
    {
        period_->setSingleShot(true);
        period_->setInterval(40);
        connect(period_, &QTimer::timeout, this, [this] {
            if (held_) {
                draw();
                period_->start();
            }
        });
    }
    std::function<void()> onDoubleClick;
    QString line() const { return line_; }
    void setLine(const QString &line)
    {
        line_ = line;
        if (period_->isActive()) {
            held_ = true;
            return;
        }
        draw();
        period_->start();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        if (onDoubleClick)
            vcl::guard(onDoubleClick);
    }

private:
    void draw()
    {
        held_ = false;
        setToolTip(line_);
        fit();
    }
    void fit()
    {
        // One row: a tag error's second line follows the first after a blank.
        QString shown = line_;
        shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
        // QLabel indents framed text by half an "x" on each side.
        const int room = contentsRect().width() - 2 * margin() - fontMetrics().horizontalAdvance(QLatin1Char('x'));
        setText(fontMetrics().elidedText(shown, Qt::ElideRight, std::max(room, 0)));
    }
    QString line_;
    QTimer *period_;
    bool held_ = false; // line_ is not drawn yet
};

// A page's contents never squeeze below the size they ask for: a page that
// needs more than the window has scrolls instead.
class PageBody : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// Every page asks the page control for one size, the one fixSize() gives it,
// so the window is sized from one page and not over all the hidden ones.
class PageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize hint;
    QSize sizeHint() const override { return hint.isValid() ? hint : QScrollArea::sizeHint(); }
};

} // namespace

TfrmZerboltdemomain::TfrmZerboltdemomain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmZerboltdemomain"));
    setWindowTitle(QStringLiteral("Quornel Orvane-S and Orvane-W Config Tool"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    history_ = new CommandHistory(this);
    buildPages();
    buildStatusBar();
    buildTimers();
    auto *showLog = new QAction(this);
    showLog->setObjectName(QStringLiteral("Action_ShowCmdLog"));
    showLog->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    showLog->setShortcutContext(Qt::ApplicationShortcut);
    connect(showLog, &QAction::triggered, this, [this] { showHistory(); });
    addAction(showLog);
    // A saved file is confirmed where every result is.
    listexport::setReporter([this](const QString &text) { writeLogLine(text); });
    // Idle time, as the actions' update handlers: the panel follows the link
    // whatever changed it.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { showLink(); });
}

void TfrmZerboltdemomain::bindControls()
{
    buildActions();
    bindKeyFilters();
    // Only a user's page change runs the handler (setActivePage blocks it).
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { vcl::guard([this] { PageControl1Change(); }); });
    vcl::onClick(pages.reader.Label11, [this] { Label11Click(); });
}

void TfrmZerboltdemomain::fixSize()
{
    // Fixed size, no maximise box, centred. Every page gets the declared
    // page size, or the first page's wish when it wants more; only that page
    // is laid out to learn it. The declared size, in lines of text so that it
    // grows with the desktop's text size, holds each page whole.
    const int line = fontMetrics().height();
    QSize pageSize = body(TabSheet_CMD)->sizeHint().expandedTo(QSize(69 * line, 46 * line));
    auto *scroll = static_cast<PageScroll *>(TabSheet_CMD->findChild<QScrollArea *>());
    pageSize += QSize(2 * scroll->frameWidth(), 2 * scroll->frameWidth());
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto *s = static_cast<PageScroll *>(PageControl1->widget(i)->findChild<QScrollArea *>())) {
            s->hint = pageSize;
            s->updateGeometry(); // the layouts keep the hint they asked for last
        }
    for (QWidget *w = scroll; w; w = w->parentWidget()) {
        if (QLayout *l = w->layout())
            l->invalidate();
        if (w == this)
            break;
    }
    QSize size = sizeHint();
    // Every visible tab shows whole: the tab row may be wider than the page.
    const int tabRow = PageControl1->tabBar()->sizeHint().width() + (size.width() - PageControl1->sizeHint().width())
        + style()->pixelMetric(QStyle::PM_TabBarBaseOverlap) + 8;
    size.setWidth(std::max(size.width(), tabRow));
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The window's frame is not known before the window manager draws
        // it; leave room for a title bar and a border.
        const QRect free = screen->availableGeometry();
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * fontMetrics().height() / 3;
        size = size.boundedTo(free.size() - QSize(8, title + 8));
    }
    setFixedSize(size);
    layout()->activate(); // the current page laid out at once, as shown
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

TfrmZerboltdemomain::~TfrmZerboltdemomain() { listexport::setReporter(nullptr); }

void TfrmZerboltdemomain::buildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const PageDecl &p : kPages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        auto *scroll = new PageScroll(page);
        scroll->setObjectName(QString::fromLatin1(p.name) + QStringLiteral("_Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls; the focused one is scrolled to
        scroll->setWidgetResizable(true);
        auto *contents = new PageBody;
        contents->setObjectName(QString::fromLatin1(p.name) + QStringLiteral("_Body"));
        scroll->setWidget(contents);
        auto *fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(scroll);
        this->*(p.member) = page;
        PageControl1->addTab(page, QString::fromLatin1(p.caption));
    }
    setCentralWidget(PageControl1);
}

QWidget *TfrmZerboltdemomain::body(QWidget *page) const
{
    return page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)->widget();
}

void TfrmZerboltdemomain::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int minWidths[4] = {0, 110, 130, 0}; // panel 0 takes the rest
    for (int i = 0; i < 4; ++i) {
        auto *panel = i == 0 ? new LogPanel(StatusBar1) : new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panels_[i] = panel;
        if (i == 0) {
            // A long log line is elided, not allowed to push the other panels out.
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            StatusBar1->addWidget(panel, 1);
        } else {
            panel->setMinimumWidth(minWidths[i]);
            StatusBar1->addPermanentWidget(panel);
        }
    }
    static_cast<LogPanel *>(panels_[0])->onDoubleClick = [this] { showHistory(); };
    // As wide as the link's name: the command log keeps the rest.
    QLabel *link = panels_[kLinkPanel];
    link->setToolTip(QStringLiteral("The link the next reader command goes to"));
    link->setText(linkops::linkText(this->link));
    setStatusBar(StatusBar1);
}

void TfrmZerboltdemomain::buildTimers()
{
    for (const TimerDecl &t : kTimers) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(t.name));
        timer->setInterval(t.interval);
        this->*(t.member) = timer;
    }
    // Timer_G2_Alarm is enabled in the window's definition; FormCreate stops it.
    Timer_G2_Alarm->start();
}

void TfrmZerboltdemomain::buildActions()
{
    ActionList1 = new ActionList(QStringLiteral("ActionList1"), this);
    for (const ActionDecl &a : kActions)
        actions.*(a.member) = new TAction(QString::fromLatin1(a.name), ActionList1);

    const Actions &a = actions;
    const Gen2Controls &g = pages.gen2;
    const Iso6BControls &b = pages.iso6b;
    const ReaderControls &r = pages.reader;
    const std::pair<TAction *, QAbstractButton *> links[] = {
        {a.Action_GetReaderInformation, r.Button3},
        {a.Action_SetReaderInformation, r.Button5},
        {a.Action_SetReaderInformation_0, r.Button1},
        {a.Action_OpenCOM, r.Button2},
        {a.Action_CloseCOM, r.Button4},
        {a.Action_ShowOrChangeData_write, g.Button_DataWrite},
        {a.Action_ShowOrChangeData_BlockErase, g.Button_BlockErase},
        {a.Action_SetProtectState, g.Button_SetProtectState},
        {a.Action_DestroyCard, g.Button_DestroyCard},
        {a.Action_WriteEPC_G2, g.Button_WriteEPC_G2},
        {a.Action_SetReadProtect_G2, g.Button_SetReadProtect_G2},
        {a.Action_SetMultiReadProtect_G2, g.Button_SetMultiReadProtect_G2},
        {a.Action_RemoveReadProtect_G2, g.Button_RemoveReadProtect_G2},
        {a.Action_CheckReadProtected_G2, g.Button_CheckReadProtected_G2},
        {a.Action_SetEASAlarm_G2, g.Button_SetEASAlarm_G2},
        {a.Action_LockUserBlock_G2, g.Button_LockUserBlock_G2},
        {a.Action_LockByte_6B, b.Button14},
        {a.Action_CheckLock_6B, b.Button15},
    };
    for (const auto &[action, button] : links)
        action->link(button);
}

void TfrmZerboltdemomain::bindKeyFilters()
{
    // Fields that take hexadecimal or decimal digits only.
    const Gen2Controls &g = pages.gen2;
    const Iso6BControls &b = pages.iso6b;
    const ReaderControls &r = pages.reader;
    for (QLineEdit *e :
         {g.Edit_AccessCode1, g.Edit_AccessCode2, g.Edit_AccessCode3, g.Edit_AccessCode4, g.Edit_AccessCode5,
          g.Edit_AccessCode6, g.Edit_DestroyCode, g.Edit_WriteData, g.Edit_WordPtr, g.Edit_WriteEPC,
          b.Edit_WriteData_6B, b.Edit_StartAddress_6B, b.Edit_Len_6B, b.Edit_Query_StartAddress_6B,
          b.Edit_ConditionContent_6B, r.Edit1, r.Edit_CmdComAddr, r.Edit_NewComAdr})
        vcl::setKeyFilter(e, hextext::hexKeyFilter);
    vcl::setKeyFilter(g.Edit_Len, hextext::decimalKeyFilter);
}

void TfrmZerboltdemomain::setPagesEnabled(bool enabled)
{
    // Disabling the window itself would disable the dialogs it owns too.
    centralWidget()->setEnabled(enabled);
    statusBar()->setEnabled(enabled);
}

TAction *TfrmZerboltdemomain::action(const char *name) const
{
    TAction *a = ActionList1->action(QString::fromLatin1(name));
    if (!a)
        throw std::logic_error(std::string("no action named ") + name);
    return a;
}

QString TfrmZerboltdemomain::statusText(int panel) const
{
    return panel == 0 ? static_cast<LogPanel *>(panels_[0])->line() : panels_[panel]->text();
}

void TfrmZerboltdemomain::setStatusText(int panel, const QString &text)
{
    if (panel == 0) {
        static_cast<LogPanel *>(panels_[0])->setLine(text);
        history_->add(text);
    } else {
        panels_[panel]->setText(text);
    }
}

void TfrmZerboltdemomain::showLink()
{
    const QString text = linkops::linkText(link);
    if (panels_[kLinkPanel]->text() != text)
        panels_[kLinkPanel]->setText(text);
}

QWidget *TfrmZerboltdemomain::showHistory()
{
    if (!historyWindow_)
        historyWindow_ = new TfrmCmdHistory(history_, this);
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
    return historyWindow_;
}

void TfrmZerboltdemomain::writeLogLine(const QString &text)
{
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + text;
    setStatusText(0, line);
    emit logLineWritten(line);
}

void TfrmZerboltdemomain::AddCmdLog(const QString &text, int32_t result, int32_t tagError)
{
    const QString line = cmdlog::lineText(text, result, tagError);
    if (cmdlog::needsBox(result, tagError))
        Dialogs::messageBox(line, QStringLiteral("Error Information"), Dialogs::Icon::Information);
    link.TagErrorCode = -1;
    writeLogLine(line);
}

void TfrmZerboltdemomain::RefreshStatus()
{
    if (pages.reader.ComboBox_AlreadyOpenCOM->count() == 0)
        setStatusText(1, QStringLiteral("COM Closed"));
    else
        setStatusText(1, QStringLiteral(" COM") + QString::number(link.PortHandle));
    setStatusText(0, QString());
    setStatusText(2, QStringLiteral("Quornel Software"));
    showLink();
}

void TfrmZerboltdemomain::ClearLastInfo()
{
    const ReaderControls &r = pages.reader;
    r.ComboBox_AlreadyOpenCOM->update();
    RefreshStatus();
    for (QLineEdit *e :
         {r.Edit_Type, r.Edit_Version, r.Edit_ComAdr, r.Edit_powerdBm, r.Edit_scantime, r.Edit_dminfre, r.Edit_dmaxfre})
        e->clear();
    for (QCheckBox *c : {r.ISO180006B, r.EPCC1G2})
        c->setChecked(false);
    setActivePage(TabSheet_CMD);
}

void TfrmZerboltdemomain::setActivePage(QWidget *page)
{
    const bool blocked = PageControl1->blockSignals(true);
    PageControl1->setCurrentWidget(page);
    PageControl1->blockSignals(blocked);
}

void TfrmZerboltdemomain::FormCreate()
{
    // Checking a radio button or check box runs its click handler, as a user
    // click would; selecting a list entry from code runs no change handler.
    auto check = [](QAbstractButton *b) { b->setChecked(true); };
    const ReaderControls &r = pages.reader;
    const Gen2Controls &g = pages.gen2;
    const Iso6BControls &b6 = pages.iso6b;
    const auto &radio = r.RadioButton;

    // 1.
    link.OpenedHandle = -1;
    link.ReaderAddress = 0;
    link.TagErrorCode = -1;
    link.BaudCode = 5;
    // 2.
    InitComList(r);
    RefreshStatus();
    InitReaderList(r, g, b6, pages.frequency);
    // 3.
    check(g.NoAlarm_G2);
    link.ActiveReadBusy = false;
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{b6.Byone_6B, b6.Different_6B, r.RadioButton_band1, radio[1], radio[4],
                                                  radio[5], radio[7], radio[10], radio[14]})
        check(button);
    // 4.
    for (QWidget *w :
         std::initializer_list<QWidget *>{r.Button6, r.Button7, r.Button8, r.Button9, r.SpeedButton2, r.ComboBox5})
        w->setEnabled(false);
    r.ComboBox_baud->setCurrentIndex(3);
    // 5.
    for (QAbstractButton *button : {g.P_EPC, g.C_EPC, g.DestroyCode, g.NoProect, g.NoProect2})
        check(button);
    link.CloseRequested = false;
    // 6.
    for (QTimer *t : {Timer_Test_, Timer_Test_6B, Timer_G2_Alarm, Timer_G2_Read, Timer_6B_ReadWrite})
        t->stop();
    // 7.
    setActivePage(TabSheet_CMD);
    for (QWidget *page : {TabSheet_EPCC1G2, TabSheet_6B, TabSheet3})
        PageControl1->setTabVisible(PageControl1->indexOf(page), false);
    g.Label_Alarm->hide();
    // 8.
    for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        radio[n]->setEnabled(false);
    r.Edit1->setEnabled(false);
    for (int n : {16, 17, 18, 19})
        radio[n]->setEnabled(false);
    // 9.
    check(radio[16]);
    check(r.RD_Port);
    // 10.
    r.ComboBox_baud2->setCurrentIndex(3);
    r.ComboBox9->setCurrentIndex(0);
    r.ComboBox10->setCurrentIndex(0);
}

void TfrmZerboltdemomain::releasePageToggles()
{
    for (QAbstractButton *b :
         {pages.gen2.SpeedButton_Query, pages.gen2.SpeedButton_CheckAlarm_G2, pages.gen2.SpeedButton_Read_G2,
          pages.iso6b.SpeedButton_Write_6B, pages.iso6b.SpeedButton_Read_6B})
        b->setChecked(false);
}

void TfrmZerboltdemomain::PageControl1Change()
{
    QWidget *page = PageControl1->currentWidget();
    if (page != TabSheet_EPCC1G2) {
        for (QTimer *t : {Timer_Test_, Timer_G2_Alarm, Timer_G2_Read, Timer_6B_ReadWrite})
            t->stop();
        releasePageToggles();
        hideAlarm();
    }
    if (page != TabSheet_6B) {
        Timer_Test_6B->stop();
        pages.iso6b.SpeedButton_Query_6B->setChecked(false);
    }
    link.AnalysisStopRequested = false;
    if (page != TabSheet1) {
        link.AnalysisStopRequested = true;
        pages.frequency.Button20->setEnabled(false);
    }
}

void TfrmZerboltdemomain::StopTagTimers()
{
    for (QTimer *t : {Timer_Test_, Timer_Test_6B, Timer_G2_Alarm, Timer_G2_Read, Timer_6B_ReadWrite})
        t->stop();
    releasePageToggles();
    pages.iso6b.SpeedButton_Query_6B->setChecked(false);
    hideAlarm();
}

void TfrmZerboltdemomain::hideAlarm()
{
    // An alarm shown by a poll that no longer runs would stay up for good.
    pages.gen2.Label_Alarm->hide();
}

void TfrmZerboltdemomain::Label11Click()
{
    // The desktop's URL handler, never a shell; a failure reports nothing.
    QDesktopServices::openUrl(QUrl::fromUserInput(pages.reader.Label11->text()));
}

void TfrmZerboltdemomain::closeEvent(QCloseEvent *event)
{
    // A dialog that holds the window disabled would lose its edits: it comes
    // to the front instead.
    if (!centralWidget()->isEnabled()) {
        event->ignore();
        for (QWidget *d : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (d->isWindow() && d->isVisible() && d->isEnabled()) {
                d->raise();
                d->activateWindow();
            }
        return;
    }
    link.AnalysisStopRequested = true;
    link.CloseRequested = true;
    event->accept();
}
