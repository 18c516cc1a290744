#pragma once
// The window's compiled-in style sheets and pictures live in this library;
// the program (and every test of the window) registers them once at start.

namespace UI {

void initResources();

} // namespace UI
