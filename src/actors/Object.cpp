/*
 * Gives a new object its element priority and starting w and h.
 */
#include "actors/Object.h"

Object::Object()
{
    setPriority(kPriority);
    w = 64;
    h = 96;
}
