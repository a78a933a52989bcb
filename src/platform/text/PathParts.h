#pragma once

#include <string>
#include <string_view>

// Splitting of resource and file paths into folder, name and extension.
// The public helpers accept "\" as well as "/" separators.

// Folder of the current game state inside the save tree.
inline constexpr std::string_view saveGameFolder = "save\\game\\";

struct PathParts {
    std::string folder;     // up to and including the last "/"
    std::string name;       // file name without its extension
    std::string extension;  // from the last "." of the file name, "." included
};

// Splits a path with "/" separators. A path ending with "/" is all folder.
PathParts splitPathParts(std::string_view path);
// Splits a file name at its last "."; 'x.tar.gz' gives 'x.tar' and '.gz',
// '.hidden' gives an empty name and '.hidden'.
void splitFileExtension(std::string_view fileName, std::string& name, std::string& extension);

std::string directoryOfPath(std::string_view path);
std::string fileNameOfPath(std::string_view path);
std::string fileExtensionOfPath(std::string_view path);
std::string fullFileNameOfPath(std::string_view path);
