// The context menus of the window's lists: the Gen-2 tag list, the 6B ID
// list, the analysis list (with "Chart") and the TCPIP Config device list.
#pragma once
class TfrmZerboltdemomain;

void attachListMenus(TfrmZerboltdemomain &w);
