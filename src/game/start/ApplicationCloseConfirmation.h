#pragma once

class Element;

// The game's answer to the window's close button or the platform asking the
// program to close: a yes/no box "是否退出游戏？" over the root element,
// run modally. True closes the program: yes, or a box that cannot be built
// (logged). A second request while the box is open is ignored (false).
// Main thread only.
bool confirmApplicationClose(Element& root);
