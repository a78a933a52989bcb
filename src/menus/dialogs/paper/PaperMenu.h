#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The paper reader. What stands here is what the menu controller calls;
// the reader itself is still to come.
class PaperMenu : public Element {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<PaperMenu> createDefault();

    PaperMenu();
    ~PaperMenu() override;

    // Opens the reader on the pages; kind 1 to 3 picks the paper.
    virtual void open(std::int32_t kind, const std::vector<std::string>& pages);
    // Closes the paper reader.
    virtual void close();
};
