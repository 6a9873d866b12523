// The files of the end-to-end tests: rating files sealed with chosen
// figures, folders made through the ANSI interface, whether a file can be
// opened, and whole files read without disturbing another holder.
//
//   seal FILE [FIELD=VALUE]... [--break size|sum|check] [--tail N] [--cut N]
//   mkdir DIR
//   can-open FILE
#pragma once

#include <string>
#include <vector>

// Reads the whole file with full sharing; false when it cannot be opened.
bool read_whole_file(const std::string& path, std::vector<unsigned char>& bytes);

// The commands, given the driver's arguments (the command's name first);
// each returns its exit code.
int command_seal(const std::vector<std::string>& arguments);
int command_mkdir(const std::vector<std::string>& arguments);
int command_can_open(const std::vector<std::string>& arguments);
