#pragma once

#include "platform/ini/INIReader.h"

#include <cstdint>
#include <memory>

class ObjectManager;

// An object list read and checked, ready to be committed on the main
// thread. A commit takes its document and count over, so committing the
// same list twice finds nothing the second time.
class PreparedObjectList {
public:
    bool isValid() const { return reader_ != nullptr; }
    // The "OBJ000".. sections the commit builds; 0 without a document.
    std::int32_t sectionCount() const { return reader_ && count_ > 0 ? count_ : 0; }
    // The compatible read loaded other than what the file declared, or an
    // empty list instead of text that did not parse.
    bool countMismatch() const { return countMismatch_; }

private:
    friend class ObjectManager;

    void reset()
    {
        reader_.reset();
        count_ = 0;
        countMismatch_ = false;
    }

    std::shared_ptr<INIReader> reader_;
    std::int32_t count_ = 0;
    bool countMismatch_ = false;
};
