// Starting the window toolkit the program's windows are written on.
#pragma once

namespace telvara {

// Initialises the toolkit and opens the display, taking the toolkit's own options out of argc
// and argv. False when no display can be opened.
bool StartToolkit(int& argc, char**& argv);

} // namespace telvara
