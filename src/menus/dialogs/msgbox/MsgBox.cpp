/*
 * Builds no message box: creation hands out null, and setting a message does nothing.
 */
#include "menus/dialogs/msgbox/MsgBox.h"

std::shared_ptr<MsgBox> MsgBox::createDefault()
{
    return nullptr;
}

MsgBox::MsgBox()
{
    name = "MsgBox";
}

MsgBox::~MsgBox() = default;

void MsgBox::setMessage(const std::string&, std::int32_t) {}
