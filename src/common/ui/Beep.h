#pragma once
// The short warning sound for refused input (a key an editing panel does not
// accept, a value out of range). Every panel goes through velumi::beep() so the
// program has one switch for it. Velumi only ever silences its own beeps: the
// desktop's bell setting belongs to the user and is never touched.

namespace velumi {

// Sounds the desktop bell unless Velumi's beep switch is off. Thread-safe.
void beep();

// Velumi's own beep switch (on at start). The quiz turns it off while it runs
// so a refused key does not disturb the listener.
void setBeepEnabled(bool enabled);
bool beepEnabled();

// How many beeps were actually sounded since start; lets tests check that a
// refused input beeped (or stayed silent) without hearing it.
int beepCount();

}  // namespace velumi
