#pragma once

#include <functional>

// The kind of the active network connection; 2 is mobile data, where a
// download asks twice. This platform cannot tell and always answers 0.
int getNetworkConnectionKind();

// Test seam: answers for getNetworkConnectionKind; empty restores the platform's.
void setNetworkConnectionKindForTesting(std::function<int()> answer);
