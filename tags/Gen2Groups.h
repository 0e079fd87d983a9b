// The groups of the "EPCC1-G2 Test" page, one builder per group; each returns
// the group with its declared controls. Gen2Page.cpp arranges them.
#pragma once
class QGridLayout;
class QString;
class QLineEdit;
class QWidget;
class TfrmZerboltdemomain;

namespace gen2page {

// Inventory and tag selector (Gen2Page.cpp).
QWidget *queryGroup(QWidget *page);   // GroupBox17 "Query Tag"
QWidget *tagListGroup(QWidget *page); // GroupBox11 "List EPC of Tags"
QWidget *maskGroup(QWidget *page);    // GroupBox29 "EPC Mask Enabled"

// Memory read, write and erase (Gen2MemoryGroup.cpp).
QWidget *memoryGroup(QWidget *page);  // GroupBox10

// Lock, kill and EPC write (Gen2LockGroups.cpp).
QWidget *protectGroup(QWidget *page);  // GroupBox5
QWidget *killGroup(QWidget *page);     // GroupBox9
QWidget *writeEpcGroup(QWidget *page); // GroupBox23

// Read protection, EAS alarm, user-block lock (Gen2ProtectGroups.cpp).
QWidget *readProtectGroup(QWidget *page); // GroupBox20
QWidget *easGroup(QWidget *page);         // GroupBox21
QWidget *lockBlockGroup(QWidget *page);   // GroupBox22

// An access or kill password field: eight hexadecimal digits, all zero at start.
QLineEdit *passwordEdit(QWidget *parent, const char *name);

// A group that names one tag: its EPC choice list on top, then its password
// row. Returns the group's grid.
struct PasswordRow {
    const char *label;
    const char *caption;
    const char *edit;
};
QGridLayout *addressedGroup(QWidget *page, const char *group, const QString &caption, const char *epcList,
                            const PasswordRow &password);

} // namespace gen2page

// Handler groups of the page, attached in this order (each in its own file).
void attachGen2Query(TfrmZerboltdemomain &w);   // query, tag list, page enabling (Gen2Query.cpp)
void attachGen2Memory(TfrmZerboltdemomain &w);  // read, write, block write, erase (Gen2Memory.cpp)
void attachGen2Lock(TfrmZerboltdemomain &w);    // lock states, kill, Write EPC (Gen2Lock.cpp)
void attachGen2Protect(TfrmZerboltdemomain &w); // read protection, EAS, user-block lock (Gen2Protect.cpp)
