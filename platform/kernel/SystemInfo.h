#pragma once
// The system folders and the user that Windows programs ask the kernel for,
// answered the Linux way. There is no Windows folder: its stand-in is the
// program's folder under the user's configuration folder, where per-user
// settings files belong.
#include <string>

namespace qf {

// $XDG_CONFIG_HOME, else $HOME/.config, else ".config" in the working folder;
// without a trailing "/".
std::string UserConfigDirectory();
// The program's own folder inside UserConfigDirectory().
std::string GetWindowsDirectory();
// The folder of the system's shared libraries.
std::string GetSystemDirectory();
// The full name of the running program (/proc/self/exe), "" when unknown.
std::string GetModuleFileName();
// The running program's folder with a trailing "/", "" when unknown.
std::string ProgramFolder();
// The name of the effective user; false when the system does not know it.
bool GetUserName(std::string& name);

}  // namespace qf
