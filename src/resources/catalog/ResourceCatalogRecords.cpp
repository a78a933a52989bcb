/*
 * Records what a resolution finds: a warning is appended and leaves the status alone, while a
 * failure sets the status and the four failure fields together.
 */
#include "ResourceCatalogRecords.h"

#include <utility>

void ResourceCatalogResolution::addDiagnostic(std::string code, std::string message, std::string entryKey,
                                              std::string gameId, std::filesystem::path path)
{
    diagnostics.push_back(ResourceCatalogDiagnostic{CatalogSeverity::Warning, std::move(code), std::move(entryKey),
                                                    std::move(gameId), std::move(path), std::move(message)});
}

void ResourceCatalogResolution::fail(ResourceCatalogStatus failureStatus, std::string code, std::string message,
                                     std::string subject, std::filesystem::path path) noexcept
{
    // A later failure replaces an earlier one whole; diagnostics and roots gathered so far stay.
    status = failureStatus;
    failureCode = std::move(code);
    failureMessage = std::move(message);
    failureSubject = std::move(subject);
    failurePath = std::move(path);
}
