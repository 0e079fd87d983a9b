// Column widths of the tag lists, measured in the fonts they are drawn in, so
// a whole ID and its count show without sideways scrolling at the window's
// fixed size.
#pragma once
#include <QString>
#include <vector>

class QTreeView;

namespace tagpages {

struct ColumnRoom {
    QString widest;          // the longest text the column shows whole
    bool fixedPitch = false; // drawn in the system's fixed-pitch font
};

// Gives each column what its heading and its widest text need and draws the
// fixed-pitch columns so. A longer text elides in the middle; its tooltip
// then shows it whole, above the row's own tooltip if it has one.
void fitColumns(QTreeView *view, const std::vector<ColumnRoom> &columns);
// Makes the list at least as wide as all its columns beside a vertical
// scroll bar. Only for a list on a shown page: every page's least width,
// hidden ones too, sets the window's.
void makeRoomForColumns(QTreeView *view);

// The widest texts of the lists: a 96-bit EPC, a 6B ID, a row number and a
// count (which starts again at 1 after 99999).
inline QString hexDigits(int n) { return QString(n, QLatin1Char('D')); }
inline const QString kWidestNumber = QStringLiteral("9999");
inline const QString kWidestTimes = QStringLiteral("99999");

} // namespace tagpages
