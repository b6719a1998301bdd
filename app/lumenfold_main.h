// The program's main routine.
#ifndef LUMENFOLD_APP_LUMENFOLD_MAIN_H_
#define LUMENFOLD_APP_LUMENFOLD_MAIN_H_

namespace lumenfold {

// With --help or --version, prints that text and returns 0 (1 when it
// cannot be written), without a display. Otherwise starts the application,
// creates the window and handles its messages until the window closes; an
// error during start-up is shown to the user. Returns the exit status: 0
// once the window has run, 1 when there is no display to show it on.
int RunLumenfold(int& argc, char** argv);

}  // namespace lumenfold

#endif  // LUMENFOLD_APP_LUMENFOLD_MAIN_H_
