/*
 * Rewrites a copy byte by byte, so non-ASCII bytes pass through unchanged: "Ini\Fire.INI" becomes
 * "ini/fire.ini".
 */
#include "MagicFileKey.h"

std::string normalizeMagicFileKey(std::string_view fileName)
{
    std::string key(fileName);
    for (char& c : key) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}
