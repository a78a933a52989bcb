#pragma once

#include <string>

// Makes `directory` and its missing parents. True when it exists as a
// directory afterwards. Whatever stands in the way (a file, a link that
// leads nowhere) is left alone: the call then fails with a log line.
bool ensureDirectory(const std::string& directory);
