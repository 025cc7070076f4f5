#pragma once
// A key held down on X11 comes as a string of releases and presses unless the client asks the
// server not to send the releases; Qt's own guess at which pairs are repeats misses some on a
// busy machine, and a missed one reaches the game as a real release.

namespace brakken::sim {

// Asks the X server to send a held key as repeated presses only. Call after the QApplication is
// made; does nothing where the desktop is not X11.
void ask_for_detectable_autorepeat();

}  // namespace brakken::sim
