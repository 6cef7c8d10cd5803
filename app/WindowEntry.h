// How the command enters the window program, which it loads into its own
// process rather than starting as a second one.
#pragma once

extern "C" {
// Runs the window program with the command's arguments; returns its exit code.
int YonamiruWindowMain(int argc, char *argv[]);
}

// The entry's name in the loaded window program.
inline constexpr char kWindowEntry[] = "YonamiruWindowMain";
