// The commands of sonivale-efx. Each prints to standard output and returns the exit status; on a
// failure it returns 1 with `error` set.
#pragma once

#include <string>

namespace sonivale::tool {

int PrintTree(const std::string& path, std::string& error);
int ShowPreset(const std::string& path, const std::string& presetPath, std::string& error);
int NewBank(const std::string& path, bool withDefaults, std::string& error);
int Resave(const std::string& in, const std::string& out, std::string& error);

} // namespace sonivale::tool
