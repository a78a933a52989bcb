#pragma once

#include <array>
#include <string>

// The four pages the selection scene's link row opens in the system
// browser: the engine author's page, a players' forum, the game family's
// discussion board and the source repository.
struct ExternalLink {
    std::string longCaption;   // on a panel wider than 459 pixels
    std::string shortCaption;  // on a narrower one
    std::string address;       // opened only when it is an HTTPS address
};

inline constexpr int kExternalLinkCount = 4;
using ExternalLinkTable = std::array<ExternalLink, kExternalLinkCount>;

const ExternalLinkTable& externalLinks();
// Replaces the table until called with nothing (tests reach the refusal of
// a non-HTTPS address through it).
void setExternalLinksForTesting(const ExternalLinkTable* table);

// The credits footer's texts.
inline constexpr const char* kCreditsAuthorLine = "引擎作者：Corvane";
const std::string& creditsThanksLine(bool compact);
const std::string& creditsCommunityLine();

// The cheat help page's lines, separated by LF.
const std::string& cheatHelpText();
