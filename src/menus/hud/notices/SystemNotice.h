#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>

// The notice overlay, in mode 0 the system notices and in mode 1 the
// script messages. What stands here is what the menu controller calls;
// the overlay itself is still to come.
class SystemNotice : public Element {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<SystemNotice> createDefault(std::int32_t mode);

    explicit SystemNotice(std::int32_t mode);
    ~SystemNotice() override;

    // The overlay's mode: 0 system notices, 1 script messages.
    std::int32_t mode() const;
    // Adds a line shown for that many milliseconds.
    virtual void push(const std::string& text, std::int32_t durationMs);

private:
    std::int32_t mode_;
};
