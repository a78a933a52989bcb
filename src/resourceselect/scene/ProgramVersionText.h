#pragma once

#include <string>

// The program version as the selection scene shows it: the long text
// "请选择资源包 · 程序版本 1.2.7 Preview" or the short "v1.2.7". Built on
// first use and kept for the life of the process.
const std::string& programVersionText(bool shortForm);
