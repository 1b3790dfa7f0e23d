#pragma once

#include <filesystem>

// Creates the data folder (owner-only) if needed and checks it is usable. Throws
// std::runtime_error naming the folder and the reason.
void prepareDataDir(const std::filesystem::path &dir);
