// The groups of the "EPCC1-G2 Test" page, one builder per group; each returns
// the group and puts its controls in `c`. Gen2Page.cpp arranges them.
#pragma once
#include "Gen2Controls.h"

class QGridLayout;
class QString;
class QLineEdit;
class QWidget;
class PageServices;
struct Actions;

namespace gen2page {

// Inventory and tag selector (Gen2Page.cpp).
QWidget *queryGroup(QWidget *page, Gen2Controls &c);   // GroupBox17 "Query Tag"
QWidget *tagListGroup(QWidget *page, Gen2Controls &c); // GroupBox11 "List EPC of Tags"
QWidget *maskGroup(QWidget *page, Gen2Controls &c);    // GroupBox29 "EPC Mask Enabled"

// Memory read, write and erase (Gen2MemoryGroup.cpp).
QWidget *memoryGroup(QWidget *page, Gen2Controls &c); // GroupBox10

// Lock, kill and EPC write (Gen2LockGroups.cpp).
QWidget *protectGroup(QWidget *page, Gen2Controls &c);  // GroupBox5
QWidget *killGroup(QWidget *page, Gen2Controls &c);     // GroupBox9
QWidget *writeEpcGroup(QWidget *page, Gen2Controls &c); // GroupBox23

// Read protection, EAS alarm, user-block lock (Gen2ProtectGroups.cpp).
QWidget *readProtectGroup(QWidget *page, Gen2Controls &c); // GroupBox20
QWidget *easGroup(QWidget *page, Gen2Controls &c);         // GroupBox21
QWidget *lockBlockGroup(QWidget *page, Gen2Controls &c);   // GroupBox22

// An access or kill password field: eight hexadecimal digits, all zero at start.
QLineEdit *passwordEdit(QWidget *parent, const char *name);

// A group that names one tag: its EPC choice list on top, then its password
// row. The four controls go to `into`; returns the group's grid.
struct PasswordRow {
    const char *label;
    const char *caption;
    const char *edit;
};
struct AddressedSlots {
    QGroupBox *&box;
    TComboBox *&epcList;
    QLabel *&label;
    QLineEdit *&password;
};
QGridLayout *addressedGroup(QWidget *page, const char *group, const QString &caption, const char *epcList,
                            const PasswordRow &password, const AddressedSlots &into);

} // namespace gen2page

// Handler groups of the page, attached in this order (each in its own file).
// query, tag list, page enabling (Gen2Query.cpp)
void attachGen2Query(PageServices &w, const Gen2Controls &c, const Actions &a);
// read, write, block write, erase (Gen2Memory.cpp)
void attachGen2Memory(PageServices &w, const Gen2Controls &c, const Actions &a);
// lock states, kill, Write EPC (Gen2Lock.cpp)
void attachGen2Lock(PageServices &w, const Gen2Controls &c, const Actions &a);
// read protection, EAS, user-block lock (Gen2Protect.cpp)
void attachGen2Protect(PageServices &w, const Gen2Controls &c, const Actions &a);
