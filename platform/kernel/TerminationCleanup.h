#pragma once
// What the program takes down when a termination signal (SIGTERM, SIGINT,
// SIGHUP) ends it: the files and folders of this run registered here, so
// that a desktop logging out or a user pressing Ctrl+C leaves no private
// folder and no lock behind. The handler uses only calls that are safe in a
// signal handler; then the signal ends the program as it would have.
#include <string>

namespace qf {

// Installs the handlers of the three signals (once; later calls do nothing).
// A signal whose disposition is "ignore" (a program started with nohup)
// stays ignored.
void InstallTerminationCleanup();

// Registers a file (removed) or a folder (its files removed, then the folder
// itself; what lies deeper stays) to take down at a termination signal. The
// id to give to ForgetAtTermination; -1 when the table is full or the path
// is too long, in which case the path is simply left.
int RemoveAtTermination(const std::string& path, bool folder);
void ForgetAtTermination(int id);

}  // namespace qf
